/*
 * Hands out shared-memory buffers for drawing, reusing free ones and recording in each the
 * rectangles changed since it was last brought up to date.
 */
#include "platform/wayland/buffer_pool.h"

#include "platform/program_end.h"

namespace tovrik {

void BufferPool::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // Buffers of the old size cannot be reused, so acquire makes new ones on demand.
  buffers_.clear();
}

void BufferPool::missed(const std::vector<Rect>& rects) {
  for (auto& b : buffers_) b->missed().add(rects);
}

ShmBuffer* BufferPool::acquire() {
  // Of the free buffers the one that missed least, usually the one shown last.
  ShmBuffer* best = nullptr;
  for (auto& b : buffers_)
    if (!b->busy() && (!best || b->missed().rects().size() < best->missed().rects().size()))
      best = b.get();
  if (best) return best;
  // With three buffers all held, the caller gets null instead of waiting.
  if (buffers_.size() >= kMaxBuffers) return nullptr;
  auto b = std::make_unique<ShmBuffer>(shm_, width_, height_);
  if (!b->ok()) endProgramWithError("no memory could be shared with the Wayland compositor");
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

}  // namespace tovrik
