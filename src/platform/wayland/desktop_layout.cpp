/*
 * Turns logical rectangles and buffer sizes into places in device pixels, working out x and y
 * separately by the same rule, then sizes the desktop to reach the furthest edges.
 */
#include "platform/wayland/desktop_layout.h"

#include <algorithm>
#include <numeric>

namespace tovrik {

namespace {

// Device starts along one axis: each output starts where the latest of the
// outputs ending at or before its logical start ends in device pixels.
std::vector<int> starts(const std::vector<int>& logicalStart, const std::vector<int>& logicalEnd,
                        const std::vector<int>& deviceLength) {
  const std::size_t n = logicalStart.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // An output that ends at or before another's start also starts earlier, so in this order its
  // device start is final before it is read.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return logicalStart[a] < logicalStart[b]; });
  std::vector<int> start(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = order[k];
    // With A at logical 0 to 1280 and 2560 device pixels wide, an output starting at 1280 gets
    // 2560, while one starting at 1000 overlaps A and stays at 0.
    for (std::size_t m = 0; m < k; ++m) {
      const std::size_t j = order[m];
      if (logicalEnd[j] <= logicalStart[i])
        start[i] = std::max(start[i], start[j] + deviceLength[j]);
    }
  }
  return start;
}

}  // namespace

DesktopLayout layOutDesktop(const std::vector<OutputPlacement>& outputs) {
  std::vector<int> x0, x1, w, y0, y1, h;
  for (const OutputPlacement& o : outputs) {
    x0.push_back(o.logical.x);
    // Without the minimum of 1, two outputs of width 0 at the same x would count as one after the
    // other.
    x1.push_back(o.logical.x + std::max(o.logical.w, 1));
    w.push_back(o.deviceWidth);
    y0.push_back(o.logical.y);
    y1.push_back(o.logical.y + std::max(o.logical.h, 1));
    h.push_back(o.deviceHeight);
  }
  const std::vector<int> xs = starts(x0, x1, w), ys = starts(y0, y1, h);
  DesktopLayout layout;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    layout.places.push_back({xs[i], ys[i], w[i], h[i]});
    layout.size.width = std::max(layout.size.width, xs[i] + w[i]);
    layout.size.height = std::max(layout.size.height, ys[i] + h[i]);
  }
  return layout;
}

}  // namespace tovrik
