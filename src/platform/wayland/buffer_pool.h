#pragma once
// A small pool of shared-memory buffers for one surface (see shm_buffer.h):
// a buffer is written only while the compositor does not hold it, and only
// where it missed what changed.

#include <wayland-client.h>

#include <memory>
#include <vector>

#include "platform/pixels/pixel_image.h"
#include "platform/wayland/shm_buffer.h"

namespace tovrik {

class BufferPool {
 public:
  static constexpr std::size_t kMaxBuffers = 3;

  explicit BufferPool(wl_shm* shm) : shm_(shm) {}

  // Buffers of another size: the old ones go (the compositor keeps any it still shows).
  void resize(int width, int height);
  // Every buffer misses these rectangles.
  void missed(const std::vector<Rect>& rects);
  // A buffer the compositor does not hold (of those the one that missed
  // least), made when all are held and the pool is not full; none when there
  // is none. A new buffer misses everything.
  ShmBuffer* acquire();

 private:
  wl_shm* shm_;
  int width_ = 0, height_ = 0;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace tovrik
