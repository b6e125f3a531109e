/*
 * Records where the rows of an image hold colour, then XORs images into a target by visiting only
 * those runs. The constructor scans once and fixes whether the runs are sparse; both copy
 * functions branch on that answer and hand dense images to PixelImage's own copies. For sparse
 * ones, place gives the target rectangle that bounds the rows, while columns are clipped run by
 * run. The spans passed in must come from the same image as the pixels, since they index straight
 * into its rows.
 */
#include "platform/pixels/row_spans.h"

#include <algorithm>

namespace tovrik {

RowSpans::RowSpans(const PixelImage& image) {
  rowStart_.reserve(static_cast<std::size_t>(image.height()) + 1);
  std::size_t covered = 0;
  for (int y = 0; y < image.height(); ++y) {
    const Pixel* row = image.data() + static_cast<std::size_t>(y) * image.width();
    for (int x = 0; x < image.width();) {
      if ((row[x] & 0x00FFFFFFu) == 0) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < image.width() && (row[x] & 0x00FFFFFFu) != 0) ++x;
      spans_.push_back({x0, x});
      covered += static_cast<std::size_t>(x - x0);
    }
    // Pushed for a row without runs too: row(y) reads entries y and y + 1, and equal ones give an
    // empty span.
    rowStart_.push_back(static_cast<std::uint32_t>(spans_.size()));
  }
  covered_ = covered;
  // Strictly less than half: of 8 pixels, 3 covered are sparse (6 < 8) and 4 are not. An image
  // without pixels is not sparse either.
  sparse_ = 2 * covered < static_cast<std::size_t>(image.width()) * image.height();
}

}  // namespace tovrik

namespace tovrik {

namespace {

// XORs the runs of one source row into a target row, the source's left edge at
// target column x, clipped to columns [0, width).
void xorRowSpans(Pixel* dst, int width, const Pixel* srcRow, std::span<const Span> runs, int x) {
  // A run [2, 8) with x = -3 lands on [-1, 5), is clipped to [0, 5) and reads from source column
  // 3.
  for (const Span& s : runs) {
    const int t0 = std::max(x + s.x0, 0), t1 = std::min(x + s.x1, width);
    if (t0 < t1) xorPixels(dst + t0, srcRow + (t0 - x), t1 - t0);
  }
}

const Pixel* sourceRow(const PixelImage& src, int y) {
  return src.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(src.width());
}

Pixel* targetRow(PixelImage& target, int y) {
  return target.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width());
}

}  // namespace

Rect xorSpans(PixelImage& target, const PixelImage& src, const RowSpans& spans, int x, int y) {
  if (!spans.sparse()) return target.xorCopy(src, x, y);
  const Rect r = target.place(src, x, y);
  for (int ty = r.y; ty < r.y + r.h; ++ty) {
    xorRowSpans(targetRow(target, ty), target.width(), sourceRow(src, ty - y), spans.row(ty - y),
                x);
  }
  return r;
}

std::pair<Rect, Rect> xorSpansPair(PixelImage& target, const PixelImage& a, const RowSpans& sa,
                                   int ax, int ay, const PixelImage& b, const RowSpans& sb, int bx,
                                   int by) {
  if (!sa.sparse() || !sb.sparse()) return target.xorCopyPair(a, ax, ay, b, bx, by);
  const Rect ra = target.place(a, ax, ay);
  const Rect rb = target.place(b, bx, by);
  if (ra.empty() || rb.empty()) {
    // Nothing shared to sweep over.
    if (!ra.empty()) xorSpans(target, a, sa, ax, ay);
    if (!rb.empty()) xorSpans(target, b, sb, bx, by);
    return {ra, rb};
  }
  const Rect both = ra.united(rb);
  // The union can hold rows that belong to one image or, between two distant ones, to neither; the
  // range tests keep ty - ay and ty - by inside each image's rows.
  for (int ty = both.y; ty < both.y + both.h; ++ty) {
    Pixel* dst = targetRow(target, ty);
    if (ty >= ra.y && ty < ra.y + ra.h)
      xorRowSpans(dst, target.width(), sourceRow(a, ty - ay), sa.row(ty - ay), ax);
    if (ty >= rb.y && ty < rb.y + rb.h)
      xorRowSpans(dst, target.width(), sourceRow(b, ty - by), sb.row(ty - by), bx);
  }
  return {ra, rb};
}

}  // namespace tovrik
