#pragma once
// Where the animation's surface shows its pixels: a window of our own, a
// window a saver host made for us, or a toolkit window. The surface picks one
// when the animation first shows it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

struct ScreenSize {
  int width = 0, height = 0;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// What an output reports back to its surface, from inside an event pump.
struct OutputEvents {
  std::function<void()> clickOrKey;
  // The animation's screen has another size now (see SurfaceOutput::open).
  std::function<void()> screenResized;
};

class SurfaceOutput {
 public:
  virtual ~SurfaceOutput() = default;

  // Shows the output (again, after a resize); returns the size in device
  // pixels of the screen the animation runs on. The buffer then has that size.
  virtual ScreenSize open(const PixelImage& buffer) = 0;
  // Memory for the buffer of the size open() returned, which the display reads
  // directly; none to keep it in memory of its own. The display may read it
  // after present returns: the buffer changes only after awaitRead.
  virtual Pixel* bufferMemory(ScreenSize) { return nullptr; }
  // Shows the given rectangles of the buffer.
  virtual void present(const std::vector<Rect>& rects) = 0;
  // Returns once the display has read what was presented, so that the buffer
  // may change. Outputs that copy the buffer as they present return at once.
  virtual void awaitRead() {}
  // Returns at once while someone may see the output. While nobody can (the
  // screen is off or locked, or another window covers it), runs the event
  // pump, sleeping, until the output may be seen again or input comes; the
  // surface calls it before each present, so that no frame is made while it
  // would go unseen, and the animation goes on from where it stopped.
  virtual void awaitSeen() {}
  virtual void setCursorHidden(bool hidden) = 0;
};

// Opens an output when the surface is first shown, with what it is to report.
using OutputOpener = std::function<std::unique_ptr<SurfaceOutput>(OutputEvents)>;

}  // namespace tovrik
