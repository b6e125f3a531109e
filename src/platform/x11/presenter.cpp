#include "platform/x11/presenter.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/x11/connection.h"
#include "platform/x11/pixel_conversion.h"

namespace tovrik {

namespace {

// The largest coordinate a request can place something at, and the largest
// width or height it can carry.
constexpr int kMaxCoordinate = 32767;
constexpr int kMaxExtent = 65535;

std::size_t bytesOf(const PixelImage& px) {
  return static_cast<std::size_t>(px.width()) * static_cast<std::size_t>(px.height()) *
         sizeof(Pixel);
}

}  // namespace

XPresenter::~XPresenter() {
  if (connection_) flush();
  shared_.clear();
  if (connection_ && gc_) xcb_free_gc(connection_, gc_);
}

XPresenter::Attach XPresenter::attach(xcb_connection_t* connection, xcb_drawable_t drawable) {
  if (!connection) return Attach::drawableGone;
  const std::optional<XPixelFormat> format = windowFormat(connection, drawable);
  if (!format) return Attach::drawableGone;
  if (!(takesBufferAsIs(*format) || convertible(*format))) return Attach::formatUnsuitable;
  connection_ = connection;
  drawable_ = drawable;
  depth_ = format->depth;
  format_ = *format;
  converts_ = !takesBufferAsIs(*format);
  gc_ = xcb_generate_id(connection_);
  xcb_create_gc(connection_, gc_, drawable_, 0, nullptr);
  maxBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
  counts_ = {};
  return Attach::done;
}

Pixel* XPresenter::share(int width, int height) {
  if (connection_) flush();
  // TOVRIK_NO_MITSHM=1 keeps to image requests, to compare the two ways.
  // A buffer that is converted on its way stays in memory of its own.
  if (!connection_ || converts_ || width <= 0 || height <= 0 || width > kMaxExtent ||
      height > kMaxExtent || qEnvironmentVariableIntValue("TOVRIK_NO_MITSHM") == 1)
    return nullptr;
  auto segment =
      XShmSegment::create(connection_, static_cast<std::size_t>(width) *
                                           static_cast<std::size_t>(height) * sizeof(Pixel));
  if (!segment) return nullptr;
  shared_.push_back(std::move(segment));
  return static_cast<Pixel*>(shared_.back()->memory());
}

void XPresenter::keepSharedFor(std::initializer_list<const PixelImage*> images) {
  const auto unused = [&](const std::unique_ptr<XShmSegment>& segment) {
    return std::none_of(images.begin(), images.end(), [&](const PixelImage* px) {
      return px && px->data() && segment->holds(px->data(), bytesOf(*px));
    });
  };
  if (std::none_of(shared_.begin(), shared_.end(), unused)) return;
  // Puts from the memory may still be unread.
  flush();
  std::erase_if(shared_, unused);
}

const XShmSegment* XPresenter::segmentHolding(const PixelImage& px) const {
  for (const auto& segment : shared_)
    if (segment->holds(px.data(), bytesOf(px))) return segment.get();
  return nullptr;
}

void XPresenter::put(const PixelImage& px, const Rect& r, int x, int y) {
  if (!connection_) return;
  // Within px, the place moving with each cut edge.
  Rect from = r;
  const auto cut = [](int& start, int& size, int& place, int low) {
    if (start < low) {
      size -= low - start;
      place += low - start;
      start = low;
    }
  };
  cut(from.x, from.w, x, 0);
  cut(from.y, from.h, y, 0);
  // At a place a request can name.
  cut(x, from.w, from.x, 0);
  cut(y, from.h, from.y, 0);
  from.w = std::min({from.w, px.width() - from.x, kMaxExtent});
  from.h = std::min({from.h, px.height() - from.y, kMaxExtent});
  if (from.empty() || x > kMaxCoordinate || y > kMaxCoordinate) return;
  if (segmentHolding(px))
    putShared(px, from, x, y);
  else
    putImage(px, from, x, y);
}

void XPresenter::putImage(const PixelImage& px, const Rect& r, int x, int y) {
  ++counts_.image;
  // Whole rows per request where a row fits in one, else pieces of rows; a
  // converted pixel takes at most the four bytes of a buffer pixel.
  const int columns = std::min(r.w, static_cast<int>(maxBytes_ / sizeof(Pixel)));
  const std::size_t rowBytes = converts_ ? convertedRowBytes(columns, format_)
                                         : static_cast<std::size_t>(columns) * sizeof(Pixel);
  const int rowsPerRequest = std::max(1, static_cast<int>(maxBytes_ / rowBytes));
  // Pieces that would start past the last coordinate are left out.
  for (int left = 0; left < r.w && x + left <= kMaxCoordinate; left += columns) {
    const int width = std::min(columns, r.w - left);
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    for (int top = 0; top < r.h && y + top <= kMaxCoordinate; top += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, r.h - top);
      if (converts_) {
        convertRect(px, {r.x + left, r.y + top, width, rows}, format_, scratch_);
      } else {
        scratch_.resize(bytes * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
          std::memcpy(
              scratch_.data() + row * bytes,
              px.data() + static_cast<std::size_t>(r.y + top + row) * px.width() + r.x + left,
              bytes);
      }
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable_, gc_,
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                    static_cast<std::int16_t>(x + left), static_cast<std::int16_t>(y + top), 0,
                    depth_, static_cast<std::uint32_t>(scratch_.size()), scratch_.data());
    }
  }
}

void XPresenter::putShared(const PixelImage& px, const Rect& r, int x, int y) {
  ++counts_.shared;
  const XShmSegment* segment = segmentHolding(px);
  const auto offset =
      static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(px.data()) -
                                 static_cast<const std::uint8_t*>(segment->memory()));
  xcb_shm_put_image(connection_, drawable_, gc_, static_cast<std::uint16_t>(px.width()),
                    static_cast<std::uint16_t>(px.height()), static_cast<std::uint16_t>(r.x),
                    static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.w),
                    static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                    segment->id(), offset);
  sharedPuts_ = true;
}

void XPresenter::flush() {
  if (!connection_) return;
  if (!sharedPuts_) {
    xcb_flush(connection_);
    return;
  }
  // The reply to any request comes after the server handled all sent before it.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  sharedPuts_ = false;
}

void XPresenter::show(const PixelImage& px, const std::vector<Rect>& rects) {
  for (const Rect& r : rects) put(px, r);
  flush();
}

void presentFrame(XPresenter& presenter, XConnection& connection, const PixelImage& px,
                  const std::vector<Rect>& rects) {
  presenter.show(px, rects);
  connection.dispatchQueued();
}

}  // namespace tovrik
