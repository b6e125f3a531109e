#include "platform/pane_view.h"

#include <algorithm>
#include <cstdint>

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
}

int PaneView::srcX(int i) const {
  return static_cast<int>(static_cast<std::int64_t>(i) * screenW_ / picture_.w);
}

int PaneView::srcY(int j) const {
  return static_cast<int>(static_cast<std::int64_t>(j) * screenH_ / picture_.h);
}

Rect PaneView::update(const PixelImage& screen, const Rect& r) {
  if (picture_.empty() || screen.width() < screenW_ || screen.height() < screenH_) return {};
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, screenW_), y1 = std::min(r.y + r.h, screenH_);
  if (x0 >= x1 || y0 >= y1) return {};
  // Picture column i shows screen columns [srcX(i), srcX(i + 1)); the column
  // showing screen column v is the last i with srcX(i) <= v (likewise rows).
  const auto showing = [](int v, int size, int pictureSize) {
    const auto i = (static_cast<std::int64_t>(v + 1) * pictureSize - 1) / size;
    return static_cast<int>(std::min<std::int64_t>(i, pictureSize - 1));
  };
  const int i0 = showing(x0, screenW_, picture_.w), i1 = showing(x1 - 1, screenW_, picture_.w) + 1;
  const int j0 = showing(y0, screenH_, picture_.h), j1 = showing(y1 - 1, screenH_, picture_.h) + 1;

  const Pixel* src = screen.data();
  const std::size_t stride = static_cast<std::size_t>(screen.width());
  Pixel* out = pane_.data();
  const std::size_t outStride = static_cast<std::size_t>(pane_.width());
  for (int j = j0; j < j1; ++j) {
    const int sy0 = srcY(j), sy1 = std::max(srcY(j + 1), sy0 + 1);
    Pixel* row = out + static_cast<std::size_t>(picture_.y + j) * outStride + picture_.x;
    for (int i = i0; i < i1; ++i) {
      const int sx0 = srcX(i), sx1 = std::max(srcX(i + 1), sx0 + 1);
      std::uint32_t red = 0, green = 0, blue = 0;
      for (int y = sy0; y < sy1; ++y) {
        const Pixel* p = src + static_cast<std::size_t>(y) * stride;
        for (int x = sx0; x < sx1; ++x) {
          red += (p[x] >> 16) & 0xFF;
          green += (p[x] >> 8) & 0xFF;
          blue += p[x] & 0xFF;
        }
      }
      const std::uint32_t n = static_cast<std::uint32_t>((sx1 - sx0) * (sy1 - sy0));
      row[i] = 0xFF000000u | ((red + n / 2) / n) << 16 | ((green + n / 2) / n) << 8 |
               ((blue + n / 2) / n);
    }
  }
  return {picture_.x + i0, picture_.y + j0, i1 - i0, j1 - j0};
}

}  // namespace tovrik
