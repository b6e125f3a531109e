/*
 * Computes the pixel extents of figures and steps down from a requested value until the extent
 * fits a height.
 */
#include "startup/fit.h"

#include <cmath>

#include "platform/number_text.h"

namespace tovrik {

namespace {
const double kSqrt2 = std::sqrt(2.0);
}

std::int16_t FitHeight(const ui::ScreenInfo& screen) {
  const float pixels = screen.heightTwips / screen.twipsPerPixelY;
  const float height = pixels - 8.0f;
  return toInt16(height);
}

// With n = 10, size = 10 and gap = 0 this is floor(8.071 * 21) + 9 = 178.
double LineExtent(int n, int size, int gap) {
  return std::floor((n / kSqrt2 + 1) * (2.0 * size + 1)) + (n - 1.0) * (gap + 1.0);
}

double SquareDiagonal(int n, int size, int gap) {
  return roundHalfEven((n * (2.0 * size + 1) + (n - 1.0) * gap) * kSqrt2);
}

double RingDiameter(int size, int r) {
  return 2.0 * size + 2.0 * r;
}

std::int16_t FitSearch(std::int16_t v, std::int16_t old, int height,
                       const std::function<double(int)>& extent) {
  // A v at or below old that does not fit skips the loop, so old is returned without being
  // measured.
  if (extent(v) <= height) return v;
  for (int k = v - 1; k > old; --k)
    if (extent(k) <= height) return static_cast<std::int16_t>(k);
  return old;
}

int FitSize(int v, int height, const std::function<double(int)>& extent) {
  if (extent(v) <= height) return v;
  // The search stops at 1 without measuring it, so 1 is returned even where it does not fit.
  int d = v - 1;
  while (d > 1 && extent(d) > height) --d;
  return d < 1 ? 1 : d;
}

}  // namespace tovrik
