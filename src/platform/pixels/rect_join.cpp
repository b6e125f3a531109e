#include "platform/pixels/rect_join.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tovrik {

namespace {

// Newest open rectangles a rectangle is tried against.
constexpr std::size_t kCandidates = 8;

bool touch(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

std::int64_t area(const Rect& r) {
  return r.empty() ? 0 : std::int64_t{r.w} * r.h;
}

// A joined rectangle and a lower bound of the input area inside it: each part
// added counts its area less its overlap with the bounding rectangle so far,
// which is at least its overlap with what was covered.
struct Piece {
  Rect rect;
  std::int64_t covered;
};

}  // namespace

std::vector<Rect> joined(std::vector<Rect> rects) {
  std::erase_if(rects, [](const Rect& r) { return r.empty(); });
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });

  std::vector<Piece> pieces;
  std::vector<std::size_t> open;  // pieces whose right edge may still touch what comes
  std::size_t compactAt = 2 * kCandidates;
  for (const Rect& r : rects) {
    // Rectangles come by left edge: a piece ending left of this one touches no later one.
    if (open.size() >= compactAt) {
      std::erase_if(open, [&](std::size_t k) { return pieces[k].rect.x + pieces[k].rect.w < r.x; });
      compactAt = std::max(2 * open.size(), 2 * kCandidates);
    }
    bool merged = false;
    const std::size_t tried = std::min(open.size(), kCandidates);
    for (std::size_t n = 0; n < tried && !merged; ++n) {
      Piece& p = pieces[open[open.size() - 1 - n]];
      if (!touch(p.rect, r)) continue;
      const Rect u = p.rect.united(r);
      const std::int64_t covered = p.covered + area(r) - area(p.rect.intersection(r));
      if (area(u) * kJoinSlackDenominator > covered * kJoinSlackNumerator) continue;
      p = {u, covered};
      merged = true;
    }
    if (merged) continue;
    open.push_back(pieces.size());
    pieces.push_back({r, area(r)});
  }

  std::vector<Rect> out;
  out.reserve(pieces.size());
  for (const Piece& p : pieces) out.push_back(p.rect);
  return out;
}

}  // namespace tovrik
