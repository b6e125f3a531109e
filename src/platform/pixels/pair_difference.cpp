#include "platform/pixels/pair_difference.h"

#include <algorithm>

namespace tovrik {

namespace {

constexpr int kPiece = PairDifference::kPiece;

// Rows ahead of the one being changed whose pieces are asked for early: the
// rows are a screen row apart, too far for the processor to guess the next,
// and between frames the buffer leaves the caches (the display reads it).
constexpr int kAheadRows = 4;

// The pieces of rows [v0, v1) of a difference whose left edge is at target
// column ux and whose row v0 is target row ty0. `inside`: every piece lies
// within the target's columns, else each is cut to them. Built twice on
// x86-64, for 256-bit vector registers and for the baseline.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((optimize("tree-vectorize"), target_clones("avx2", "default")))
#elif defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
void xorPieces(Pixel* target, int width, bool inside, int ux, int px0, int px1, int ty0, int v0,
               int v1, const std::uint32_t* rowPieces, const std::int32_t* pieceX,
               const Pixel* values) {
  for (int v = v0; v < v1; ++v) {
    Pixel* __restrict row =
        target + static_cast<std::size_t>(ty0 + v - v0) * static_cast<std::size_t>(width);
    const std::uint32_t p1 = rowPieces[v + 1];
    if (v + kAheadRows < v1) {
      const Pixel* ahead = row + static_cast<std::size_t>(kAheadRows) * width;
      for (int x = px0; x < px1; x += 16) __builtin_prefetch(ahead + x, 1);
    }
    if (inside) {
      for (std::uint32_t p = rowPieces[v]; p < p1; ++p) {
        Pixel* __restrict dst = row + ux + pieceX[p];
        const Pixel* __restrict from = values + static_cast<std::size_t>(p) * kPiece;
        for (int k = 0; k < kPiece; ++k) dst[k] ^= from[k];
      }
    } else {
      for (std::uint32_t p = rowPieces[v]; p < p1; ++p) {
        const int s0 = ux + pieceX[p];
        const int t0 = std::max(s0, 0), t1 = std::min(s0 + kPiece, width);
        const Pixel* from = values + static_cast<std::size_t>(p) * kPiece;
        for (int t = t0; t < t1; ++t) row[t] ^= from[t - s0];
      }
    }
  }
}

// Colour bits of image pixel (x, y); zero outside the image.
Pixel colourAt(const PixelImage& image, int x, int y) {
  return image.contains(x, y) ? image.at(x, y) & 0x00FFFFFFu : 0;
}

}  // namespace

PairDifference::PairDifference(const PixelImage& a, const PixelImage& b, int dx, int dy)
    : left_(std::min(0, dx)),
      top_(std::min(0, dy)),
      width_(std::max(a.width(), dx + b.width()) - std::min(0, dx)),
      height_(std::max(a.height(), dy + b.height()) - std::min(0, dy)),
      aw_(a.width()),
      ah_(a.height()),
      bw_(b.width()),
      bh_(b.height()),
      dx_(dx),
      dy_(dy) {
  // A row and room for a piece past its end: pieces stay within the
  // rectangle's columns where it is at least a piece wide, else they reach
  // past it over values of 0.
  std::vector<Pixel> row(static_cast<std::size_t>(width_ + kPiece));
  const int lastStart = std::max(width_ - kPiece, 0);
  rowPieces_.reserve(static_cast<std::size_t>(height_) + 1);
  for (int v = 0; v < height_; ++v) {
    const int y = top_ + v;
    for (int u = 0; u < width_; ++u) {
      const int x = left_ + u;
      row[static_cast<std::size_t>(u)] = colourAt(a, x, y) ^ colourAt(b, x - dx, y - dy);
    }
    for (int u = 0; u < width_;) {
      if (row[static_cast<std::size_t>(u)] == 0) {
        ++u;
        continue;
      }
      // A piece at the right edge starts further left; the columns it shares
      // with the piece before are that piece's and get 0 here.
      const int x0 = std::min(u, lastStart);
      pieceX_.push_back(x0);
      for (int k = 0; k < kPiece; ++k)
        values_.push_back(x0 + k < u ? 0 : row[static_cast<std::size_t>(x0 + k)]);
      u = x0 + kPiece;
    }
    rowPieces_.push_back(static_cast<std::uint32_t>(pieceX_.size()));
  }
}

std::pair<Rect, Rect> PairDifference::apply(PixelImage& target, int x, int y) const {
  const Rect ra = target.clipped({x, y, aw_, ah_});
  const Rect rb = target.clipped({x + dx_, y + dy_, bw_, bh_});
  const int ux = x + left_, uy = y + top_;
  const int y0 = std::max(uy, 0), y1 = std::min(uy + height_, target.height());
  const int reach = std::max(width_, kPiece);  // columns the pieces cover
  if (y0 < y1 && ux < target.width() && ux + reach > 0 && !pieceX_.empty()) {
    const bool inside = ux >= 0 && ux + reach <= target.width();
    xorPieces(target.data(), target.width(), inside, ux, std::max(ux, 0),
              std::min(ux + reach, target.width()), y0, y0 - uy, y1 - uy, rowPieces_.data(),
              pieceX_.data(), values_.data());
  }
  return {ra, rb};
}

}  // namespace tovrik
