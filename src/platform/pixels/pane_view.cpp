#include "platform/pixels/pane_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/pixels/rect_join.h"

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
  int pictureW = paneW;
  int pictureH =
      static_cast<int>((static_cast<std::int64_t>(screenH_) * paneW + screenW_ / 2) / screenW_);
  if (pictureH > paneH) {
    pictureH = paneH;
    pictureW =
        static_cast<int>((static_cast<std::int64_t>(screenW_) * paneH + screenH_ / 2) / screenH_);
  }
  pictureW = std::clamp(pictureW, 1, std::min(paneW, screenW_));
  pictureH = std::clamp(pictureH, 1, std::min(paneH, screenH_));
  picture_ = {(paneW - pictureW) / 2, (paneH - pictureH) / 2, pictureW, pictureH};
  // Every picture pixel covers at least one screen pixel, since the picture is
  // never larger than the screen.
  xs_.resize(static_cast<std::size_t>(pictureW) + 1);
  ys_.resize(static_cast<std::size_t>(pictureH) + 1);
  for (int column = 0; column <= pictureW; ++column)
    xs_[column] = static_cast<int>(static_cast<std::int64_t>(column) * screenW_ / pictureW);
  for (int row = 0; row <= pictureH; ++row)
    ys_[row] = static_cast<int>(static_cast<std::int64_t>(row) * screenH_ / pictureH);
  dirty_.assign(static_cast<std::size_t>(pictureW) * static_cast<std::size_t>(pictureH), 0);
  rowFrom_.assign(static_cast<std::size_t>(pictureH), pictureW);
  rowTo_.assign(static_cast<std::size_t>(pictureH), 0);
  // Rounded averages divide by the block's size. A picture column covers
  // floor(screenW / pictureW) screen columns or one more (likewise rows): four
  // sizes at most, whatever the scale. For blocks below 2^16 pixels (sums below
  // 2^24) a multiplication by 2^40 / size + 1 and a shift give the quotient.
  blockW_ = screenW_ / pictureW;
  blockH_ = screenH_ / pictureH;
  for (int kind = 0; kind < 4; ++kind) {
    const std::uint64_t size = static_cast<std::uint64_t>(blockW_ + kind % 2) *
                               static_cast<std::uint64_t>(blockH_ + kind / 2);
    inverse_[kind] = size > 0 && size < kExactBelow ? (std::uint64_t{1} << 40) / size + 1 : 0;
  }
}

Rect PaneView::mark(const Rect& r) {
  if (picture_.empty()) return {};
  const Rect onScreen = Rect{0, 0, screenW_, screenH_}.intersection(r);
  if (onScreen.empty()) return {};
  const int x0 = onScreen.x, y0 = onScreen.y;
  const int x1 = onScreen.x + onScreen.w, y1 = onScreen.y + onScreen.h;
  // The picture column showing a screen column is the last column with
  // xs_[column] <= screenColumn (likewise rows).
  const auto showing = [](int screenColumn, int size, int pictureSize) {
    const auto column = (static_cast<std::int64_t>(screenColumn + 1) * pictureSize - 1) / size;
    return static_cast<int>(std::min<std::int64_t>(column, pictureSize - 1));
  };
  const int column0 = showing(x0, screenW_, picture_.w),
            column1 = showing(x1 - 1, screenW_, picture_.w) + 1;
  const int row0 = showing(y0, screenH_, picture_.h),
            row1 = showing(y1 - 1, screenH_, picture_.h) + 1;
  for (int row = row0; row < row1; ++row) {
    std::fill_n(dirty_.begin() + static_cast<std::ptrdiff_t>(row) * picture_.w + column0,
                column1 - column0, 1);
    rowFrom_[row] = std::min(rowFrom_[row], column0);
    rowTo_[row] = std::max(rowTo_[row], column1);
  }
  const Rect pane{picture_.x + column0, picture_.y + row0, column1 - column0, row1 - row0};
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
Sums blockSums(const Pixel* src, std::size_t stride, int screenW, int x0, int width, int y0,
               int y1) {
  Sums sums;
  // Up to eight pixels a row as two vectors of four, in lanes that keep red
  // and blue side by side; the lanes' 16-bit halves hold up to 2^16 / 255
  // values, so at most 31 rows of two vectors each.
  using V4 = std::uint32_t __attribute__((vector_size(16)));
  if (width <= 8 && x0 + (width > 4 ? 8 : 4) <= screenW && y1 - y0 <= 31) {
    V4 keep0, keep1;
    for (int lane = 0; lane < 4; ++lane) {
      keep0[lane] = lane < width ? 0xFFFFFFFFu : 0;
      keep1[lane] = lane + 4 < width ? 0xFFFFFFFFu : 0;
    }
    V4 redAndBlue = {0, 0, 0, 0}, green = {0, 0, 0, 0};
    for (int screenRow = y0; screenRow < y1; ++screenRow) {
      const Pixel* pixels = src + static_cast<std::size_t>(screenRow) * stride + x0;
      V4 four;
      std::memcpy(&four, pixels, sizeof four);
      four &= keep0;
      redAndBlue += four & 0x00FF00FFu;
      green += (four >> 8) & 0xFFu;
      if (width > 4) {
        std::memcpy(&four, pixels + 4, sizeof four);
        four &= keep1;
        redAndBlue += four & 0x00FF00FFu;
        green += (four >> 8) & 0xFFu;
      }
    }
    const std::uint32_t redBlue = redAndBlue[0] + redAndBlue[1] + redAndBlue[2] + redAndBlue[3];
    sums.red = redBlue >> 16;
    sums.blue = redBlue & 0xFFFFu;
    sums.green = green[0] + green[1] + green[2] + green[3];
    return sums;
  }
  for (int screenRow = y0; screenRow < y1; ++screenRow) {
    const Pixel* pixels = src + static_cast<std::size_t>(screenRow) * stride;
    for (int screenColumn = x0; screenColumn < x0 + width; ++screenColumn) {
      sums.red += (pixels[screenColumn] >> 16) & 0xFF;
      sums.green += (pixels[screenColumn] >> 8) & 0xFF;
      sums.blue += pixels[screenColumn] & 0xFF;
    }
  }
  return sums;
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
  int row0 = picture_.h, row1 = 0;
  for (const Rect& marked : marked_) {
    row0 = std::min(row0, marked.y - picture_.y);
    row1 = std::max(row1, marked.y - picture_.y + marked.h);
  }
  for (int row = row0; row < row1; ++row) {
    const int column0 = rowFrom_[row], column1 = rowTo_[row];
    rowFrom_[row] = picture_.w;
    rowTo_[row] = 0;
    std::uint8_t* dirty = dirty_.data() + static_cast<std::size_t>(row) * picture_.w;
    Pixel* outRow = out + static_cast<std::size_t>(picture_.y + row) * outStride + picture_.x;
    const int screenRow0 = ys_[row], screenRow1 = ys_[row + 1];
    for (int column = column0; column < column1; ++column) {
      if (!dirty[column]) continue;
      dirty[column] = 0;
      const int blockWidth = xs_[column + 1] - xs_[column];
      const Sums sums =
          blockSums(src, stride, screen.width(), xs_[column], blockWidth, screenRow0, screenRow1);
      const auto size = static_cast<std::uint64_t>(blockWidth) *
                        static_cast<std::uint64_t>(screenRow1 - screenRow0);
      const std::uint64_t inverse =
          inverse_[(blockWidth - blockW_) + 2 * (screenRow1 - screenRow0 - blockH_)];
      const auto average = [&](std::uint64_t sum) {
        return static_cast<std::uint32_t>(inverse ? ((sum + size / 2) * inverse) >> 40
                                                  : (sum + size / 2) / size);
      };
      outRow[column] =
          0xFF000000u | average(sums.red) << 16 | average(sums.green) << 8 | average(sums.blue);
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
