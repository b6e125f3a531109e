#pragma once
// Puts rectangles of a pixel buffer straight into an X drawable: no waiting
// for the server and no region bookkeeping per frame. A buffer that lives in
// memory shared with the server (see share) goes by a short request per
// rectangle; any other by image requests that carry its pixels. The server
// reads shared memory when it gets to the requests, so such memory changes
// only after awaitRead.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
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
  // Sends what was put. When any of it went by shared memory, it also asks
  // the server for a reply that comes once the server has read it, without
  // waiting for it: the program sleeps once a frame, not again for the reply.
  // Returns whether it asked.
  bool flush();
  // Returns once the server has read every shared-memory put sent so far:
  // waits for the reply flush asked for, which by the next frame has mostly
  // come. Events read on the way stay queued for the connection to hand out.
  void awaitRead();
  // Puts each rectangle at its own place, then flushes (and returns what flush
  // does). From shared memory, a frame of many rectangles goes as one put of
  // their bounding rectangle, clipped to them: the server copies the same
  // pixels for one request instead of many. A frame of few goes rectangle by
  // rectangle, which spares the server setting up the clip.
  bool show(const PixelImage& px, const std::vector<Rect>& rects);
  // The fewest rectangles a frame from shared memory goes clipped with
  // (kClippedFrom unless set).
  void setClippedFrom(std::size_t rectangles) { clippedFrom_ = rectangles; }
  static constexpr std::size_t kClippedFrom = 32;

  // How many rectangles went each way since attach.
  struct Counts {
    std::uint64_t shared = 0, image = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  // What of rectangle r of px at (x, y) a request can carry, its place moving
  // with each cut edge; empty for nothing.
  Rect cut(const PixelImage& px, Rect r, int& x, int& y) const;
  void putShared(const PixelImage& px, const Rect& r, int x, int y, xcb_gcontext_t gc);
  void putSharedClipped(const PixelImage& px, const std::vector<Rect>& rects);
  void putImage(const PixelImage& px, const Rect& r, int x, int y);
  const XShmSegment* segmentHolding(const PixelImage& px) const;

  xcb_connection_t* connection_ = nullptr;
  xcb_drawable_t drawable_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_gcontext_t clippedGc_ = 0;  // its clip rectangles are those of the last clipped put
  std::uint8_t depth_ = 0;
  XPixelFormat format_;
  bool converts_ = false;  // puts convert each rectangle into format_
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::unique_ptr<XShmSegment>> shared_;
  bool sharedPuts_ = false;  // shared-memory puts not yet sent with a request for a reply
  std::size_t clippedFrom_ = kClippedFrom;
  // The request whose reply tells that the shared memory was read, if one is out.
  std::optional<xcb_get_input_focus_cookie_t> readReply_;
  Counts counts_;
};

// A frame's rectangles of px to the drawable, shown as XPresenter::show does;
// then the server's events go to their handlers. From the first frame on the
// socket no longer wakes the event pump (see FrameWake):
// the events come in once a frame, with the reply the next change awaits, or,
// when this frame asked for none, from the socket, read here without blocking.
void presentFrame(XPresenter& presenter, XConnection& connection, const PixelImage& px,
                  const std::vector<Rect>& rects);

}  // namespace tovrik
