#pragma once
// Drawing on a PixelImage with a fill style, a fill colour and a pen width, the
// operations the circle images and the frame are drawn with. Every operation
// clips to the image.
//
// Pixel rules (integer centre (cx, cy), radius r, d2 = dx*dx + dy*dy):
// - circle outline: the pixels with r*(r-1) < d2 <= r*(r+1), that is whose
//   distance rounds to r; radius 0 is the centre pixel, a negative radius draws
//   nothing. With the fill style solid the pixels with d2 <= r*(r-1) take the
//   fill colour first.
// - arc: the outline pixels whose angle, counter-clockwise from 3 o'clock with
//   y growing downwards, lies in [a0, a1]; no radii are drawn. An end angle
//   past a full turn takes the angles of the next turn too, so an arc ending
//   at 2*pi includes the pixels at angle 0.
// - line: both end points and the 8-connected path between them; points are
//   rounded to the nearest pixel (ties to even); a pen wider than one pixel
//   paints a square of the pen width around every point of the path: offsets
//   -(w-1)/2 .. w/2, so an odd width is centred exactly.
// - flood fill: 4-connected from the start pixel over pixels that are not of
//   the boundary colour, in the fill colour whatever the fill style; nothing
//   when the start pixel has the boundary colour.

#include "platform/pixels/pixel_image.h"

namespace tovrik {

class Canvas {
 public:
  explicit Canvas(PixelImage& image) : image_(image) {}

  bool fillSolid = false;
  Pixel fillColour = kBlack;
  int penWidth = 1;

  void circle(int cx, int cy, int r, Pixel colour);
  void arc(int cx, int cy, int r, double a0, double a1, Pixel colour);
  // From (x, y) to (x + dx, y + dy).
  void line(double x, double y, double dx, double dy, Pixel colour);
  void pset(double x, double y, Pixel colour);
  void floodFill(int x, int y, Pixel boundary);
  // Outline of the rectangle with corners (x0, y0) and (x1, y1), in the pen width.
  void box(int x0, int y0, int x1, int y1, Pixel colour);

  // Bounding rectangle of what the last operation may have changed (clipped).
  Rect lastChanged() const { return last_; }

 private:
  PixelImage& image_;
  Rect last_;
};

}  // namespace tovrik
