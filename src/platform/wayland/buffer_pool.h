#pragma once
// A small pool of shared-memory buffers for one surface. A buffer is written
// only while the compositor does not hold it (after its release), and each
// buffer remembers the rectangles it has missed since it was last brought up
// to date, so that only those are copied into it. The memory is anonymous
// (see shared_memory.h), so nothing of it outlives the process.

#include <wayland-client.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/pixels/pixel_image.h"
#include "platform/shared_memory.h"
#include "platform/wayland/damage_list.h"

namespace tovrik {

class ShmBuffer {
 public:
  ShmBuffer(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  bool ok() const { return buffer_ != nullptr; }
  bool busy() const { return busy_; }
  wl_buffer* get() const { return buffer_; }
  // Marks the buffer held by the compositor until it releases it.
  void attached() { busy_ = true; }

  // Brings rectangles it has missed up to date from source, whose rectangle
  // `from` shows in this buffer (at 0, 0).
  void update(const PixelImage& source, const Rect& from);
  DamageList& missed() { return missed_; }

 private:
  static void released(void* data, wl_buffer*);

  int width_, height_;
  std::unique_ptr<SharedMemory> memory_;
  Pixel* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
  DamageList missed_;
};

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
