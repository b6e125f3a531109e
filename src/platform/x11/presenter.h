#pragma once
// Puts rectangles of a pixel buffer straight into an X drawable: no round trip
// to the server and no region bookkeeping per frame. A buffer that lives in
// memory shared with the server (see share) goes by a short request per
// rectangle; any other by image requests that carry its pixels.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/pixels/pixel_image.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/shm_segment.h"

namespace tovrik {

class XConnection;

class XPresenter {
 public:
  enum class Attach {
    done,
    drawableGone,      // the drawable does not exist (any more)
    formatUnsuitable,  // its image format is not the buffer's
  };

  XPresenter() = default;
  ~XPresenter();
  XPresenter(const XPresenter&) = delete;
  XPresenter& operator=(const XPresenter&) = delete;

  // Refuses a drawable that is gone, or whose pixel format neither takes the
  // buffer as it is nor can be converted into (see pixel_format.h).
  Attach attach(xcb_connection_t* connection, xcb_drawable_t drawable);

  // Memory shared with the server for an image of width x height, to keep an
  // image in (PixelImage::resizeInto); none where memory cannot be shared.
  // Memory handed out before stays shared until keepSharedFor lets it go, so
  // an image may leave it only after the new memory was handed out.
  Pixel* share(int width, int height);
  // Gives up the shared memory that none of the images lives in.
  void keepSharedFor(std::initializer_list<const PixelImage*> images);

  // Puts rectangle r of px at (x, y) of the drawable, or at its own place. The
  // rectangle is clipped to px and to the coordinates a request can name (0 to
  // 32767), its place moving with it, so nothing lands at a wrong place.
  void put(const PixelImage& px, const Rect& r, int x, int y);
  void put(const PixelImage& px, const Rect& r) { put(px, r, r.x, r.y); }
  // Sends what was put. When any of it went by shared memory, waits until the
  // server has read it (one round trip), so that the buffer may change at once;
  // the wait ends within the frame and leaves nothing to wake the program later.
  void flush();
  // Puts each rectangle at its own place, then flushes.
  void show(const PixelImage& px, const std::vector<Rect>& rects);

  // How many rectangles went each way since attach.
  struct Counts {
    std::uint64_t shared = 0, image = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  void putShared(const PixelImage& px, const Rect& r, int x, int y);
  void putImage(const PixelImage& px, const Rect& r, int x, int y);
  const XShmSegment* segmentHolding(const PixelImage& px) const;

  xcb_connection_t* connection_ = nullptr;
  xcb_drawable_t drawable_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 0;
  XPixelFormat format_;
  bool converts_ = false;  // puts convert each rectangle into format_
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::unique_ptr<XShmSegment>> shared_;
  bool sharedPuts_ = false;  // shared-memory puts not yet known to be read
  Counts counts_;
};

// A frame's rectangles of px to the drawable: shown as XPresenter::show does,
// then the events read while waiting go to their handlers, since the socket
// no longer wakes the event pump for them.
void presentFrame(XPresenter& presenter, XConnection& connection, const PixelImage& px,
                  const std::vector<Rect>& rects);

}  // namespace tovrik
