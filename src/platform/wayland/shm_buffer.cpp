#include "platform/wayland/shm_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/pixels/rect_join.h"

namespace tovrik {

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height) : width_(width), height_(height) {
  bytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel);
  missed_.setBounds({0, 0, width, height});
  missed_.addAll();
  memory_ = SharedMemory::create("tovrik-buffer", bytes_);
  if (!memory_) return;
  pixels_ = static_cast<Pixel*>(memory_->data());
  wl_shm_pool* pool = wl_shm_create_pool(shm, memory_->fd(), static_cast<std::int32_t>(bytes_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  // The compositor has a descriptor of its own once the pool is made.
  memory_->closeFd();
  static const wl_buffer_listener listener{released};
  wl_buffer_add_listener(buffer_, &listener, this);
}

ShmBuffer::~ShmBuffer() {
  // The memory is unmapped after the buffer is gone.
  if (buffer_) wl_buffer_destroy(buffer_);
}

void ShmBuffer::released(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->busy_ = false;
}

void ShmBuffer::update(const PixelImage& source, const Rect& from) {
  // Joined first: a circle's places in the frames missed overlap.
  for (const Rect& r : joined(missed_.take())) {
    // r is in this buffer; its pixels come from the same place of `from`.
    const int sx = from.x + r.x, sy = from.y + r.y;
    const int x0 = std::max(sx, 0), x1 = std::min(sx + r.w, source.width());
    for (int row = 0; row < r.h; ++row) {
      Pixel* dst = pixels_ + static_cast<std::size_t>(r.y + row) * width_ + r.x;
      const int y = sy + row;
      if (y < 0 || y >= source.height() || x1 <= x0) {
        std::fill(dst, dst + r.w, kBlack);
        continue;
      }
      // Parts of the output outside the animation's buffer stay black.
      std::fill(dst, dst + (x0 - sx), kBlack);
      std::memcpy(dst + (x0 - sx),
                  source.data() + static_cast<std::size_t>(y) * source.width() + x0,
                  static_cast<std::size_t>(x1 - x0) * sizeof(Pixel));
      std::fill(dst + (x1 - sx), dst + r.w, kBlack);
    }
  }
}

}  // namespace tovrik
