#include "platform/x11/presenter.h"

#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/environment.h"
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
  if (connection_) {
    flush();
    awaitRead();
  }
  shared_.clear();
  if (connection_ && gc_) xcb_free_gc(connection_, gc_);
  if (connection_ && clippedGc_) xcb_free_gc(connection_, clippedGc_);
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
  clippedGc_ = xcb_generate_id(connection_);
  xcb_create_gc(connection_, clippedGc_, drawable_, 0, nullptr);
  maxBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
  counts_ = {};
  return Attach::done;
}

Pixel* XPresenter::share(int width, int height) {
  // The caller moves its image out of the memory it had: the server must be done with it.
  if (connection_) {
    flush();
    awaitRead();
  }
  // TOVRIK_NO_MITSHM=1 keeps to image requests, to compare the two ways.
  // A buffer that is converted on its way stays in memory of its own.
  if (!connection_ || converts_ || width <= 0 || height <= 0 || width > kMaxExtent ||
      height > kMaxExtent || environmentFlag("TOVRIK_NO_MITSHM"))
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
  awaitRead();
  std::erase_if(shared_, unused);
}

const XShmSegment* XPresenter::segmentHolding(const PixelImage& px) const {
  for (const auto& segment : shared_)
    if (segment->holds(px.data(), bytesOf(px))) return segment.get();
  return nullptr;
}

Rect XPresenter::cut(const PixelImage& px, Rect r, int& x, int& y) const {
  // Within px, the place moving with each cut edge.
  const auto cutBelow = [](int& start, int& size, int& place, int low) {
    if (start < low) {
      size -= low - start;
      place += low - start;
      start = low;
    }
  };
  cutBelow(r.x, r.w, x, 0);
  cutBelow(r.y, r.h, y, 0);
  // At a place a request can name.
  cutBelow(x, r.w, r.x, 0);
  cutBelow(y, r.h, r.y, 0);
  r.w = std::min({r.w, px.width() - r.x, kMaxExtent});
  r.h = std::min({r.h, px.height() - r.y, kMaxExtent});
  if (r.empty() || x > kMaxCoordinate || y > kMaxCoordinate) return {};
  return r;
}

void XPresenter::put(const PixelImage& px, const Rect& r, int x, int y) {
  if (!connection_) return;
  const Rect from = cut(px, r, x, y);
  if (from.empty()) return;
  if (segmentHolding(px))
    putShared(px, from, x, y, gc_);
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

void XPresenter::putShared(const PixelImage& px, const Rect& r, int x, int y, xcb_gcontext_t gc) {
  ++counts_.shared;
  const XShmSegment* segment = segmentHolding(px);
  const auto offset =
      static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(px.data()) -
                                 static_cast<const std::uint8_t*>(segment->memory()));
  xcb_shm_put_image(connection_, drawable_, gc, static_cast<std::uint16_t>(px.width()),
                    static_cast<std::uint16_t>(px.height()), static_cast<std::uint16_t>(r.x),
                    static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.w),
                    static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                    segment->id(), offset);
  sharedPuts_ = true;
}

bool XPresenter::flush() {
  if (!connection_) return false;
  const bool ask = sharedPuts_;
  if (ask) {
    // The reply to any request comes after the server handled all sent before
    // it, so a newer request answers for older puts too: one is awaited at most.
    if (readReply_) xcb_discard_reply(connection_, readReply_->sequence);
    readReply_ = xcb_get_input_focus(connection_);
    sharedPuts_ = false;
  }
  xcb_flush(connection_);
  return ask;
}

void XPresenter::awaitRead() {
  if (!readReply_) return;
  // By the next frame the reply has mostly come: one read of the socket then.
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (xcb_poll_for_reply(connection_, readReply_->sequence, &reply, &error) == 0)
    reply = xcb_get_input_focus_reply(connection_, *readReply_, &error);
  std::free(reply);
  std::free(error);
  readReply_.reset();
}

void XPresenter::putSharedClipped(const PixelImage& px, const std::vector<Rect>& rects) {
  std::vector<xcb_rectangle_t> clip;
  clip.reserve(rects.size());
  Rect all;
  for (const Rect& r : rects) {
    int x = r.x, y = r.y;
    const Rect c = cut(px, r, x, y);
    if (c.empty()) continue;
    // Inside the buffer at its own place, below 32768: it fits a clip rectangle.
    clip.push_back({static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                    static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h)});
    all = all.united(c);
  }
  if (clip.empty()) return;
  xcb_set_clip_rectangles(connection_, XCB_CLIP_ORDERING_UNSORTED, clippedGc_, 0, 0,
                          static_cast<std::uint32_t>(clip.size()), clip.data());
  const Rect bounds{all.x, all.y, std::min(all.w, kMaxExtent), std::min(all.h, kMaxExtent)};
  putShared(px, bounds, all.x, all.y, clippedGc_);
}

bool XPresenter::show(const PixelImage& px, const std::vector<Rect>& rects) {
  if (!connection_) return false;
  // A request carries so many clip rectangles; a larger frame goes rectangle by rectangle.
  const std::size_t clipLimit = (maxBytes_ - 12) / sizeof(xcb_rectangle_t);
  if (rects.size() > 1 && rects.size() >= clippedFrom_ && rects.size() <= clipLimit &&
      segmentHolding(px))
    putSharedClipped(px, rects);
  else
    for (const Rect& r : rects) put(px, r);
  return flush();
}

void presentFrame(XPresenter& presenter, XConnection& connection, const PixelImage& px,
                  const std::vector<Rect>& rects) {
  const bool replyAsked = presenter.show(px, rects);
  connection.wake().framePresented();
  if (replyAsked) {
    connection.dispatchQueued();
  } else {
    // An older reply has long come; the socket is read now.
    presenter.awaitRead();
    connection.readEvents();
  }
}

}  // namespace tovrik
