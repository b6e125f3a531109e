/*
 * Chooses the buffer size from the best scale known, taking sizes and integer scales below 1 as 1.
 */
#include "platform/wayland/output_scale.h"

#include <algorithm>

namespace tovrik {

BufferScale chooseBufferScale(const OutputScaleFacts& f) {
  const int lw = std::max(f.logicalWidth, 1), lh = std::max(f.logicalHeight, 1);
  if (f.fractional) {
    if (f.preferredScale120 > 0) {
      const long long p = f.preferredScale120;
      return {static_cast<int>((lw * p + 60) / 120), static_cast<int>((lh * p + 60) / 120), 1,
              true};
    }
    if (f.modeWidth > 0 && f.modeHeight > 0) return {f.modeWidth, f.modeHeight, 1, true};
  }
  int scale = std::max(f.outputScale, 1);
  // Rounds to the nearest integer without floating point: 3840 over 2194, about 1.75, gives 2.
  if (f.modeWidth > 0) scale = std::max(1, (2 * f.modeWidth + lw) / (2 * lw));
  return {lw * scale, lh * scale, scale, false};
}

}  // namespace tovrik
