#pragma once
// Puts rectangles of a pixel buffer straight into an X drawable: no round trip
// to the server and no region bookkeeping per frame. A buffer that lives in
// memory shared with the server (see share) goes by a short request per
// rectangle; any other by image requests that carry its pixels.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pixel_image.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/shm_segment.h"

namespace tovrik {

class XPresenter {
 public:
  XPresenter() = default;
  ~XPresenter();
  XPresenter(const XPresenter&) = delete;
  XPresenter& operator=(const XPresenter&) = delete;

  // False when the drawable is not a window whose pixel format takes the
  // buffer as it is or can be converted into (see pixel_format.h).
  bool attach(xcb_connection_t* connection, xcb_drawable_t drawable);

  // Memory shared with the server for an image of width x height, to keep the
  // buffer in (PixelImage::resizeInto); none where memory cannot be shared.
  // Memory handed out before is given up.
  Pixel* share(int width, int height);

  // Puts rectangle r of px at its own place of the drawable (clipped to px),
  // or at (x, y).
  void put(const PixelImage& px, const Rect& r);
  void put(const PixelImage& px, const Rect& r, int x, int y);
  // Sends what was put. When any of it went by shared memory, waits until the
  // server has read it (one round trip), so that the buffer may change at once;
  // the wait ends within the frame and leaves nothing to wake the program later.
  void flush();

 private:
  void putShared(const PixelImage& px, const Rect& r, int x, int y);

  xcb_connection_t* c_ = nullptr;
  xcb_drawable_t d_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 0;
  XPixelFormat format_;
  bool converts_ = false;  // puts convert each rectangle into format_
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
  std::unique_ptr<XShmSegment> shared_;
  bool sharedPuts_ = false;  // shared-memory puts not yet known to be read
};

}  // namespace tovrik
