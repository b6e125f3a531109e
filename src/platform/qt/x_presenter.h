#pragma once
// Puts rectangles of a pixel buffer straight into an X drawable as image
// requests: no round trip to the server and no region bookkeeping per frame,
// which is most of what a frame would cost through the toolkit's backing store.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_image.h"

namespace tovrik {

class XPresenter {
 public:
  XPresenter() = default;
  ~XPresenter();
  XPresenter(const XPresenter&) = delete;
  XPresenter& operator=(const XPresenter&) = delete;

  // False when the drawable is not on a display whose image format matches the
  // buffer's (32-bit pixels, least significant byte first, depth 24 or 32).
  bool attach(xcb_connection_t* connection, xcb_drawable_t drawable);

  // Puts rectangle r of px at (x, y) of the drawable (r's own place by default).
  void put(const PixelImage& px, const Rect& r);
  void put(const PixelImage& px, const Rect& r, int x, int y);
  void flush();

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_drawable_t d_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace tovrik
