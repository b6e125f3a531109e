/*
 * Writes single pixels to the image through pset, which cuts fractions toward zero: (3.9, 2.2)
 * sets (3, 2), and (-0.5, 0) sets (0, 0).
 */
#include "platform/canvas.h"

namespace tovrik {

// Placeholder until the rasteriser lands.
void Canvas::circle(int, int, int, Pixel) {}
void Canvas::arc(int, int, int, double, double, Pixel) {}
void Canvas::line(double, double, double, double, Pixel) {}
void Canvas::pset(double x, double y, Pixel colour) {
  image_.set(static_cast<int>(x), static_cast<int>(y), colour);
}
void Canvas::floodFill(int, int, Pixel) {}
void Canvas::box(int, int, int, int, Pixel) {}

}  // namespace tovrik
