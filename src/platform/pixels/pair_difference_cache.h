#pragma once
// The pair differences of a set of images, by erased image, drawn image and
// the step between them, built the first time a step is met. A difference that
// would not save work over the two XOR copies is remembered as such, so that
// it is measured once; the room for pixels and the length of a step are
// bounded, and what lies beyond goes the old way.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "platform/pixels/pair_difference.h"
#include "platform/pixels/pixel_image.h"
#include "platform/pixels/row_spans.h"

namespace tovrik {

class PairDifferenceCache {
 public:
  struct Limits {
    std::size_t pixels = std::size_t{1} << 20;  // 4 MB of values
    int step = 16;                              // largest |dx| and |dy|
    std::size_t keys = 4096;                    // steps remembered, kept or not
  };

  PairDifferenceCache() = default;
  explicit PairDifferenceCache(Limits limits) : limits_(limits) {}

  // The difference of images[a] erased and images[b] drawn (dx, dy) from it
  // (spans are the images' own), or null where the two copies are to be made
  // as before: the difference saves too little, the step is too long, or the
  // room is used up. A difference kept costs no more vector operations than
  // the two copies would.
  const PairDifference* find(std::span<const PixelImage> images, std::span<const RowSpans> spans,
                             int a, int b, int dx, int dy);
  // Forgets every difference: the images changed.
  void clear();

  // Differences measured since the last clear, kept or not.
  std::size_t built() const { return built_; }
  // Pixels the kept differences hold.
  std::size_t pixels() const { return pixels_; }

 private:
  Limits limits_;
  std::unordered_map<std::uint64_t, std::unique_ptr<PairDifference>> byKey_;  // null: not worth it
  std::size_t built_ = 0;
  std::size_t pixels_ = 0;
};

}  // namespace tovrik
