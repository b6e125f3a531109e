#include "platform/x11/presenter.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/x11/pixel_conversion.h"

namespace tovrik {

XPresenter::~XPresenter() {
  if (c_) flush();
  shared_.reset();
  if (c_ && gc_) xcb_free_gc(c_, gc_);
}

bool XPresenter::attach(xcb_connection_t* connection, xcb_drawable_t drawable) {
  if (!connection) return false;
  const std::optional<XPixelFormat> format = windowFormat(connection, drawable);
  if (!format || !(takesBufferAsIs(*format) || convertible(*format))) return false;
  c_ = connection;
  d_ = drawable;
  depth_ = format->depth;
  format_ = *format;
  converts_ = !takesBufferAsIs(*format);
  gc_ = xcb_generate_id(c_);
  xcb_create_gc(c_, gc_, d_, 0, nullptr);
  maxBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
  return true;
}

void XPresenter::put(const PixelImage& px, const Rect& r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, px.width()), y1 = std::min(r.y + r.h, px.height());
  if (x0 < x1 && y0 < y1) put(px, {x0, y0, x1 - x0, y1 - y0}, x0, y0);
}

Pixel* XPresenter::share(int width, int height) {
  if (c_) flush();
  shared_.reset();
  // TOVRIK_NO_MITSHM=1 keeps to image requests, to compare the two ways.
  // A buffer that is converted on its way stays in memory of its own.
  if (!c_ || converts_ || width <= 0 || height <= 0 ||
      qEnvironmentVariableIntValue("TOVRIK_NO_MITSHM") == 1)
    return nullptr;
  shared_ = XShmSegment::create(
      c_, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel));
  return shared_ ? static_cast<Pixel*>(shared_->memory()) : nullptr;
}

void XPresenter::put(const PixelImage& px, const Rect& r, int x, int y) {
  if (r.empty()) return;
  if (shared_ &&
      shared_->holds(px.data(), static_cast<std::size_t>(px.width()) *
                                    static_cast<std::size_t>(px.height()) * sizeof(Pixel))) {
    putShared(px, r, x, y);
    return;
  }
  const std::size_t rowBytes =
      converts_ ? convertedRowBytes(r.w, format_) : static_cast<std::size_t>(r.w) * 4;
  const int rowsPerRequest = std::max(1, static_cast<int>(maxBytes_ / rowBytes));
  for (int k0 = 0; k0 < r.h; k0 += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, r.h - k0);
    if (converts_) {
      convertRect(px, {r.x, r.y + k0, r.w, rows}, format_, scratch_);
    } else {
      scratch_.resize(rowBytes * static_cast<std::size_t>(rows));
      for (int k = 0; k < rows; ++k)
        std::memcpy(scratch_.data() + k * rowBytes,
                    px.data() + static_cast<std::size_t>(r.y + k0 + k) * px.width() + r.x,
                    rowBytes);
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, d_, gc_, static_cast<std::uint16_t>(r.w),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x),
                  static_cast<std::int16_t>(y + k0), 0, depth_,
                  static_cast<std::uint32_t>(scratch_.size()), scratch_.data());
  }
}

void XPresenter::putShared(const PixelImage& px, const Rect& r, int x, int y) {
  const auto offset =
      static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(px.data()) -
                                 static_cast<const std::uint8_t*>(shared_->memory()));
  xcb_shm_put_image(c_, d_, gc_, static_cast<std::uint16_t>(px.width()),
                    static_cast<std::uint16_t>(px.height()), static_cast<std::uint16_t>(r.x),
                    static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.w),
                    static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                    shared_->id(), offset);
  sharedPuts_ = true;
}

void XPresenter::flush() {
  if (!sharedPuts_) {
    xcb_flush(c_);
    return;
  }
  // The reply to any request comes after the server handled all sent before it.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  sharedPuts_ = false;
}

}  // namespace tovrik
