#pragma once
// Screen fit of the figures: the fit height of a screen, the extents of a
// line, a square and a ring, and the search for the largest value that fits.

#include <cstdint>
#include <functional>

#include "platform/ui/screen.h"

namespace tovrik {

// Screen height in pixels minus 8, from the height in twips and the vertical
// twips per pixel (single precision), rounded half to even.
std::int16_t FitHeight(const ui::ScreenInfo& screen);

// A line of n circles of radius size with gap between neighbours: its size
// along each screen axis.
double LineExtent(int n, int size, int gap);
// The diagonal of a square of n circles per side.
double SquareDiagonal(int n, int size, int gap);
// The diameter of a ring of radius r.
double RingDiameter(int size, int r);

// The value a parameter takes when its spin box asks for v and it now holds
// old: v when extent(v) fits into height; otherwise the largest k with
// old < k < v that fits; otherwise old.
std::int16_t FitSearch(std::int16_t v, std::int16_t old, int height,
                       const std::function<double(int)>& extent);

// The circle size for a requested v: v when it fits, otherwise the largest
// smaller size that fits, but never below 1.
int FitSize(int v, int height, const std::function<double(int)>& extent);

}  // namespace tovrik
