#pragma once
// A preview pane's picture of the animation: the whole screen scaled down into
// a smaller pane, aspect kept and centred on black. Each output pixel is the
// average of the screen pixels it covers, so thin lines and small circles stay
// visible; only the pane pixels under a changed rectangle are computed again.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

class PaneView {
 public:
  // Shows a screen of screenW x screenH in a pane of paneW x paneH: the pane
  // image turns black and nothing of the screen is in it yet. The pane's
  // pixels go into the memory given, if any (see PixelImage::resizeInto).
  void setSizes(int screenW, int screenH, int paneW, int paneH, Pixel* memory = nullptr);

  // Notes that screen rectangle r (clipped to the screen) changed; returns the
  // pane rectangle that shows it.
  Rect mark(const Rect& r);
  // Computes again every pane pixel under the rectangles marked since the last
  // refresh, each once; returns those pane rectangles, joined.
  std::vector<Rect> refresh(const PixelImage& screen);
  // mark and refresh for one rectangle.
  Rect update(const PixelImage& screen, const Rect& r);

  // Where the scaled screen lies in the pane.
  Rect picture() const { return picture_; }
  const PixelImage& pixels() const { return pane_; }

 private:
  int screenW_ = 0, screenH_ = 0;
  Rect picture_;
  PixelImage pane_;
  // Picture column i shows screen columns [xs_[i], xs_[i + 1]); likewise rows.
  std::vector<int> xs_, ys_;
  // Blocks are blockW_ or blockW_ + 1 columns wide, likewise rows; inverse_
  // holds 2^40 / n + 1 for each of those four sizes n, to divide by n (zero
  // where n is too large for that, to divide plainly).
  static constexpr std::uint64_t kExactBelow = std::uint64_t{1} << 16;
  int blockW_ = 0, blockH_ = 0;
  std::array<std::uint64_t, 4> inverse_{};
  std::vector<std::uint8_t> dirty_;   // per picture pixel: to compute again
  std::vector<int> rowFrom_, rowTo_;  // per picture row: the dirty columns lie within
  std::vector<Rect> marked_;          // in pane coordinates
};

}  // namespace tovrik
