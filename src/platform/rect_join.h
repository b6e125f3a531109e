#pragma once
// Joining a frame's changed rectangles into fewer, larger ones before they go
// to the screen.

#include <vector>

#include "platform/pixel_image.h"

namespace tovrik {

// Joins rectangles that overlap or touch (a circle's erase and redraw, say) into
// their bounding rectangles, so the screen gets a few pushes per frame.
std::vector<Rect> joined(std::vector<Rect> rects);

}  // namespace tovrik
