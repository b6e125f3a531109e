#include "platform/pane_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/rect_join.h"

namespace tovrik {

void PaneView::setSizes(int screenW, int screenH, int paneW, int paneH, Pixel* memory) {
  screenW_ = std::max(screenW, 0);
  screenH_ = std::max(screenH, 0);
  paneW = std::max(paneW, 0);
  paneH = std::max(paneH, 0);
  if (memory)
    pane_.resizeInto(memory, paneW, paneH, kBlack);
  else
    pane_.resize(paneW, paneH, kBlack);
  picture_ = {};
  marked_.clear();
  if (screenW_ == 0 || screenH_ == 0 || paneW == 0 || paneH == 0) return;
  // The larger picture of the screen's aspect that fits, never larger than the screen.
  int w = paneW;
  int h = static_cast<int>((static_cast<std::int64_t>(screenH_) * paneW + screenW_ / 2) / screenW_);
  if (h > paneH) {
    h = paneH;
    w = static_cast<int>((static_cast<std::int64_t>(screenW_) * paneH + screenH_ / 2) / screenH_);
  }
  w = std::clamp(w, 1, std::min(paneW, screenW_));
  h = std::clamp(h, 1, std::min(paneH, screenH_));
  picture_ = {(paneW - w) / 2, (paneH - h) / 2, w, h};
  // Every picture pixel covers at least one screen pixel, since the picture is
  // never larger than the screen.
  xs_.resize(static_cast<std::size_t>(w) + 1);
  ys_.resize(static_cast<std::size_t>(h) + 1);
  for (int i = 0; i <= w; ++i)
    xs_[i] = static_cast<int>(static_cast<std::int64_t>(i) * screenW_ / w);
  for (int j = 0; j <= h; ++j)
    ys_[j] = static_cast<int>(static_cast<std::int64_t>(j) * screenH_ / h);
  dirty_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  rowFrom_.assign(static_cast<std::size_t>(h), w);
  rowTo_.assign(static_cast<std::size_t>(h), 0);
  // Rounded averages divide by the block's size. A picture column covers
  // either floor(screenW / w) or one more screen columns (likewise rows), so
  // four sizes at most, whatever the scale. For blocks below 2^16 pixels (sums
  // below 2^24) a multiplication by 2^40 / n + 1 and a shift give the quotient.
  blockW_ = screenW_ / w;
  blockH_ = screenH_ / h;
  for (int k = 0; k < 4; ++k) {
    const std::uint64_t n =
        static_cast<std::uint64_t>(blockW_ + k % 2) * static_cast<std::uint64_t>(blockH_ + k / 2);
    inverse_[k] = n > 0 && n < kExactBelow ? (std::uint64_t{1} << 40) / n + 1 : 0;
  }
}

Rect PaneView::mark(const Rect& r) {
  if (picture_.empty()) return {};
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, screenW_), y1 = std::min(r.y + r.h, screenH_);
  if (x0 >= x1 || y0 >= y1) return {};
  // The picture column showing screen column v is the last i with xs_[i] <= v
  // (likewise rows).
  const auto showing = [](int v, int size, int pictureSize) {
    const auto i = (static_cast<std::int64_t>(v + 1) * pictureSize - 1) / size;
    return static_cast<int>(std::min<std::int64_t>(i, pictureSize - 1));
  };
  const int i0 = showing(x0, screenW_, picture_.w), i1 = showing(x1 - 1, screenW_, picture_.w) + 1;
  const int j0 = showing(y0, screenH_, picture_.h), j1 = showing(y1 - 1, screenH_, picture_.h) + 1;
  for (int j = j0; j < j1; ++j) {
    std::fill_n(dirty_.begin() + static_cast<std::ptrdiff_t>(j) * picture_.w + i0, i1 - i0, 1);
    rowFrom_[j] = std::min(rowFrom_[j], i0);
    rowTo_[j] = std::max(rowTo_[j], i1);
  }
  const Rect pane{picture_.x + i0, picture_.y + j0, i1 - i0, j1 - j0};
  marked_.push_back(pane);
  return pane;
}

namespace {

// 64 bits: a block may be a whole large screen (2^30 pixels of 255 each).
struct Sums {
  std::uint64_t red = 0, green = 0, blue = 0;
};

// The channel sums of the screen block [x0, x0 + w) x [y0, y1), which lies
// inside the screen.
Sums blockSums(const Pixel* src, std::size_t stride, int screenW, int x0, int w, int y0, int y1) {
  Sums s;
  // Up to eight pixels a row as two vectors of four, in lanes that keep red
  // and blue side by side; the lanes' 16-bit halves hold up to 2^16 / 255
  // values, so at most 31 rows of two vectors each.
  using V4 = std::uint32_t __attribute__((vector_size(16)));
  if (w <= 8 && x0 + (w > 4 ? 8 : 4) <= screenW && y1 - y0 <= 31) {
    V4 keep0, keep1;
    for (int k = 0; k < 4; ++k) {
      keep0[k] = k < w ? 0xFFFFFFFFu : 0;
      keep1[k] = k + 4 < w ? 0xFFFFFFFFu : 0;
    }
    V4 rb = {0, 0, 0, 0}, g = {0, 0, 0, 0};
    for (int y = y0; y < y1; ++y) {
      const Pixel* p = src + static_cast<std::size_t>(y) * stride + x0;
      V4 v;
      std::memcpy(&v, p, sizeof v);
      v &= keep0;
      rb += v & 0x00FF00FFu;
      g += (v >> 8) & 0xFFu;
      if (w > 4) {
        std::memcpy(&v, p + 4, sizeof v);
        v &= keep1;
        rb += v & 0x00FF00FFu;
        g += (v >> 8) & 0xFFu;
      }
    }
    const std::uint32_t redBlue = rb[0] + rb[1] + rb[2] + rb[3];
    s.red = redBlue >> 16;
    s.blue = redBlue & 0xFFFFu;
    s.green = g[0] + g[1] + g[2] + g[3];
    return s;
  }
  for (int y = y0; y < y1; ++y) {
    const Pixel* p = src + static_cast<std::size_t>(y) * stride;
    for (int x = x0; x < x0 + w; ++x) {
      s.red += (p[x] >> 16) & 0xFF;
      s.green += (p[x] >> 8) & 0xFF;
      s.blue += p[x] & 0xFF;
    }
  }
  return s;
}

}  // namespace

std::vector<Rect> PaneView::refresh(const PixelImage& screen) {
  if (marked_.empty()) return {};
  if (screen.width() < screenW_ || screen.height() < screenH_) {
    // Nothing to compute from: forget the marks, bookkeeping included.
    marked_.clear();
    std::fill(dirty_.begin(), dirty_.end(), 0);
    std::fill(rowFrom_.begin(), rowFrom_.end(), picture_.w);
    std::fill(rowTo_.begin(), rowTo_.end(), 0);
    return {};
  }
  const Pixel* src = screen.data();
  const std::size_t stride = static_cast<std::size_t>(screen.width());
  Pixel* out = pane_.data();
  const std::size_t outStride = static_cast<std::size_t>(pane_.width());
  // Row by row, between the outermost marks of each row.
  int j0 = picture_.h, j1 = 0;
  for (const Rect& m : marked_) {
    j0 = std::min(j0, m.y - picture_.y);
    j1 = std::max(j1, m.y - picture_.y + m.h);
  }
  for (int j = j0; j < j1; ++j) {
    const int c0 = rowFrom_[j], c1 = rowTo_[j];
    rowFrom_[j] = picture_.w;
    rowTo_[j] = 0;
    std::uint8_t* dirty = dirty_.data() + static_cast<std::size_t>(j) * picture_.w;
    Pixel* row = out + static_cast<std::size_t>(picture_.y + j) * outStride + picture_.x;
    const int sy0 = ys_[j], sy1 = ys_[j + 1];
    for (int i = c0; i < c1; ++i) {
      if (!dirty[i]) continue;
      dirty[i] = 0;
      const int w = xs_[i + 1] - xs_[i];
      const Sums s = blockSums(src, stride, screen.width(), xs_[i], w, sy0, sy1);
      const auto n = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(sy1 - sy0);
      const std::uint64_t inverse = inverse_[(w - blockW_) + 2 * (sy1 - sy0 - blockH_)];
      const auto average = [&](std::uint64_t sum) {
        return static_cast<std::uint32_t>(inverse ? ((sum + n / 2) * inverse) >> 40
                                                  : (sum + n / 2) / n);
      };
      row[i] = 0xFF000000u | average(s.red) << 16 | average(s.green) << 8 | average(s.blue);
    }
  }
  return joined(std::exchange(marked_, {}));
}

Rect PaneView::update(const PixelImage& screen, const Rect& r) {
  const Rect pane = mark(r);
  refresh(screen);
  return pane;
}

}  // namespace tovrik
