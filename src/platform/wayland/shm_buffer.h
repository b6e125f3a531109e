#pragma once
// One shared-memory buffer of a surface. It is written only while the
// compositor does not hold it (after its release), and it remembers the
// rectangles it has missed since it was last brought up to date, so that only
// those are copied into it. The memory is anonymous (see shared_memory.h), so
// nothing of it outlives the process.

#include <wayland-client.h>

#include <cstddef>
#include <memory>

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

}  // namespace tovrik
