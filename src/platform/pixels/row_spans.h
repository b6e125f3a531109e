#pragma once
// The non-black runs of each row of an image: where an XOR copy of the image
// can change a pixel at all (XOR with black leaves a pixel as it is). A filled
// disc has one run a row, a ring two.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

// Columns [x0, x1) of one row.
struct Span {
  std::int32_t x0 = 0, x1 = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

class RowSpans {
 public:
  RowSpans() = default;
  // The runs of pixels whose colour bits are not all zero.
  explicit RowSpans(const PixelImage& image);

  int height() const { return static_cast<int>(rowStart_.size()) - 1; }
  std::span<const Span> row(int y) const {
    return {spans_.data() + rowStart_[static_cast<std::size_t>(y)],
            spans_.data() + rowStart_[static_cast<std::size_t>(y) + 1]};
  }
  std::size_t count() const { return spans_.size(); }
  // Pixels inside the runs.
  std::size_t covered() const { return covered_; }
  // True when the runs cover less than half of the image: only then does
  // visiting them pay for their bookkeeping (a ring, not a filled disc).
  bool sparse() const { return sparse_; }

 private:
  std::vector<Span> spans_;
  std::vector<std::uint32_t> rowStart_{0};  // row y has spans_[rowStart_[y] .. rowStart_[y + 1])
  std::size_t covered_ = 0;
  bool sparse_ = false;
};

}  // namespace tovrik

namespace tovrik {

// An XOR copy of src at (x, y) that visits only src's non-black runs when they
// are sparse, else the whole image: the same pixels as PixelImage::xorCopy.
// Returns the same rectangle as xorCopy.
Rect xorSpans(PixelImage& target, const PixelImage& src, const RowSpans& spans, int x, int y);

// Two such copies, a at (ax, ay) and b at (bx, by), in one sweep over the rows
// of both, so that each target row is fetched once (a circle's erase and its
// redraw one step on). Sparse images go over their runs; otherwise the two
// images' rows are combined on the way (PixelImage::xorCopyPair). XOR is
// order-free, so the pixels equal the two copies made one after the other.
// Returns the rectangles of a and of b.
std::pair<Rect, Rect> xorSpansPair(PixelImage& target, const PixelImage& a, const RowSpans& sa,
                                   int ax, int ay, const PixelImage& b, const RowSpans& sb, int bx,
                                   int by);

}  // namespace tovrik
