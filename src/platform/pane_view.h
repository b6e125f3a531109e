#pragma once
// A preview pane's picture of the animation: the whole screen scaled down into
// a smaller pane, aspect kept and centred on black. Each output pixel is the
// average of the screen pixels it covers, so thin lines and small circles stay
// visible; only the pane pixels under a changed rectangle are computed again.

#include "platform/pixel_image.h"

namespace tovrik {

class PaneView {
 public:
  // Shows a screen of screenW x screenH in a pane of paneW x paneH: the pane
  // image turns black and nothing of the screen is in it yet. The pane's
  // pixels go into the memory given, if any (see PixelImage::resizeInto).
  void setSizes(int screenW, int screenH, int paneW, int paneH, Pixel* memory = nullptr);

  // Computes again the pane pixels that show screen rectangle r (clipped to the
  // screen); returns the pane rectangle they fill.
  Rect update(const PixelImage& screen, const Rect& r);

  // Where the scaled screen lies in the pane.
  Rect picture() const { return picture_; }
  const PixelImage& pixels() const { return pane_; }

 private:
  // First screen column (row) shown by pane column (row) i of the picture.
  int srcX(int i) const;
  int srcY(int j) const;

  int screenW_ = 0, screenH_ = 0;
  Rect picture_;
  PixelImage pane_;
};

}  // namespace tovrik
