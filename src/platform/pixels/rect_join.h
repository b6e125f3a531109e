#pragma once
// Joining a frame's changed rectangles into fewer, larger ones before they go
// to the screen.

#include <vector>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

// A joined rectangle is at most this much larger than the area of the
// rectangles it covers (5/4: a quarter more).
inline constexpr int kJoinSlackNumerator = 5;
inline constexpr int kJoinSlackDenominator = 4;

// Joins rectangles that overlap or touch (a circle's erase and redraw, say) into
// their bounding rectangles where that costs little: a joined rectangle is no
// more than a quarter larger than what its parts cover, so that neighbouring
// circles do not grow into a screen-sized push. Every pixel of the input is in
// the output; output rectangles may overlap. Sorting by left edge and trying
// only a few recent neighbours keeps it O(n log n).
std::vector<Rect> joined(std::vector<Rect> rects);

}  // namespace tovrik
