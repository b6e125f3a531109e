#pragma once
// Where each output's part of the animation lies on the desktop in device
// pixels. Outputs keep their order: along each axis an output starts right
// after the outputs that end before it in the compositor's logical layout (at
// 0 when none does), so that outputs touching there touch here too, whatever
// their scales, and the desktop is no larger than its outputs need. Offsets
// along a shared edge are not kept.

#include <vector>

#include "platform/pixels/pixel_image.h"
#include "platform/surface_output.h"

namespace tovrik {

struct OutputPlacement {
  Rect logical;         // in the compositor's logical coordinates
  int deviceWidth = 0;  // the output's buffer size, in device pixels
  int deviceHeight = 0;
};

struct DesktopLayout {
  ScreenSize size;           // the rectangle around all outputs
  std::vector<Rect> places;  // one per output, in the order given
  friend bool operator==(const DesktopLayout&, const DesktopLayout&) = default;
};

DesktopLayout layOutDesktop(const std::vector<OutputPlacement>& outputs);

}  // namespace tovrik
