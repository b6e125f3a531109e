#pragma once
// The full-screen surface the animation draws on. The pixels live in memory;
// an implementation decides how they reach the screen. The kept image that
// repaints the window and the screen are one buffer, so a repaint always shows
// what was drawn, circles included; switching persistence is accepted and
// changes nothing.

#include <functional>
#include <utility>
#include <vector>

#include "platform/pixels/canvas.h"
#include "platform/pixels/pair_difference.h"
#include "platform/pixels/pixel_image.h"
#include "platform/pixels/row_spans.h"

namespace tovrik {

class Surface {
 public:
  virtual ~Surface() = default;

  // Covers the whole screen and shows the surface; the buffer takes the screen's size.
  virtual void showFullScreen() = 0;
  // Pushes the rectangles changed since the last present to the screen.
  virtual void present() = 0;
  // Counted: one show undoes one hide.
  virtual void hideCursor() = 0;
  virtual void showCursor() = 0;

  // Called, inside an event pump, when the user clicks or presses a key on the surface.
  std::function<void()> onClickOrKey;

  // True once after the screen changed size (a host's window was resized): the
  // animation then starts afresh, and its showFullScreen takes the new size.
  bool takeScreenResized() { return std::exchange(screenResized_, false); }

  // Client size in pixels.
  int scaleWidth() const { return buffer_.width(); }
  int scaleHeight() const { return buffer_.height(); }
  const PixelImage& pixels() const { return buffer_; }

  // Accepted and ignored: the kept image and the screen are one buffer.
  void setPersistence(bool) {}
  void setLineWidth(int pixels) { lineWidth_ = pixels; }

  void clear(Pixel background);
  void line(int x, int y, int dx, int dy, Pixel colour);
  void box(int x0, int y0, int x1, int y1, Pixel colour);
  void xorCopy(const PixelImage& image, int x, int y);
  // xorCopy over the image's non-black runs only (spans are the image's own):
  // the same pixels and the same changed rectangle.
  void xorSpans(const PixelImage& image, const RowSpans& spans, int x, int y);
  // Two of those in one sweep over their rows, a then b in the changed rectangles.
  void xorSpansPair(const PixelImage& a, const RowSpans& sa, int ax, int ay, const PixelImage& b,
                    const RowSpans& sb, int bx, int by);
  // Both of those as one pair difference, its first image's corner at (x, y):
  // the same pixels and the same two changed rectangles.
  void xorDifference(const PairDifference& d, int x, int y);

 protected:
  // Resizes the buffer (black) and marks all of it changed; the pixels go into
  // the memory given, if any (see PixelImage::resizeInto).
  void resizeBuffer(int width, int height, Pixel* memory = nullptr);

  // Hands over the changed rectangles and forgets them.
  std::vector<Rect> takeChanged();
  // The buffer was handed to a display that may still be reading it:
  // awaitPresented runs before the next change to the buffer, once.
  void presented() { presentPending_ = true; }
  virtual void awaitPresented() {}
  // Tells the animation that the screen's size changed.
  void screenResized() { screenResized_ = true; }

 private:
  // Called before each change to the buffer.
  void changing() {
    if (presentPending_) {
      presentPending_ = false;
      awaitPresented();
    }
  }
  void changed(Rect r);

  PixelImage buffer_;
  std::vector<Rect> changed_;
  int lineWidth_ = 1;
  bool screenResized_ = false;
  bool presentPending_ = false;
};

}  // namespace tovrik
