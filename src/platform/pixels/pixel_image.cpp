#include "platform/pixels/pixel_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace tovrik {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// One row of an XOR copy. Vectorised also where the optimisation level would
// leave it scalar: it is most of the animation's drawing time.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
void xorRow(Pixel* __restrict dst, const Pixel* __restrict from, int n) {
  for (int k = 0; k < n; ++k) dst[k] ^= from[k] & 0x00FFFFFFu;
}

// Rows of the target ahead of the one being combined that are asked for
// early: the rows of one copy are a screen row apart, too far for the
// processor to guess the next.
constexpr int kPrefetchRows = 4;

Pixel* rowAt(Pixel* base, int width, int y) {
  return base + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

const Pixel* rowAt(const Pixel* base, int width, int y) {
  return base + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

// Columns [x0, x1) of one target row from one image row whose left edge is at
// column x.
inline void xorPart(Pixel* __restrict dst, const Pixel* __restrict row, int x, int x0, int x1) {
  for (int t = x0; t < x1; ++t) dst[t] ^= row[t - x] & 0x00FFFFFFu;
}

// The kernel of the drawing pass: both copies, row by row (see xorCopyPair).
// Built twice on x86-64, for 256-bit vector registers and for the baseline, the
// machine picking one at start; the result is the same bit for bit.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((optimize("tree-vectorize"), target_clones("avx2", "default")))
#elif defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
void xorRowsPair(Pixel* target, int width, Rect ra, const Pixel* a, int aw, int ax, int ay,
                 Rect rb, const Pixel* b, int bw, int bx, int by) {
  const Rect both = ra.united(rb);
  const int y0 = both.y, y1 = both.y + both.h;
  const int px0 = both.x, px1 = both.x + both.w;
  for (int ty = y0; ty < y1; ++ty) {
    if (ty + kPrefetchRows < y1) {
      const Pixel* ahead = rowAt(target, width, ty + kPrefetchRows);
      for (int x = px0; x < px1; x += 16) __builtin_prefetch(ahead + x, 1);
    }
    Pixel* __restrict dst = rowAt(target, width, ty);
    const bool hasA = ty >= ra.y && ty < ra.y + ra.h, hasB = ty >= rb.y && ty < rb.y + rb.h;
    const Pixel* aRow = hasA ? rowAt(a, aw, ty - ay) : nullptr;
    const Pixel* bRow = hasB ? rowAt(b, bw, ty - by) : nullptr;
    const int a0 = ra.x, a1 = hasA ? ra.x + ra.w : ra.x;
    const int b0 = rb.x, b1 = hasB ? rb.x + rb.w : rb.x;
    const int o0 = std::max(a0, b0), o1 = std::min(a1, b1);
    if (o0 >= o1) {
      xorPart(dst, aRow, ax, a0, a1);
      xorPart(dst, bRow, bx, b0, b1);
      continue;
    }
    // The part of the one that starts first, the shared part, the part of the
    // one that ends last.
    xorPart(dst, aRow, ax, a0, o0);
    xorPart(dst, bRow, bx, b0, o0);
    const Pixel* __restrict as = aRow + (o0 - ax);
    const Pixel* __restrict bs = bRow + (o0 - bx);
    Pixel* __restrict ds = dst + o0;
    const int n = o1 - o0;
    for (int k = 0; k < n; ++k) ds[k] ^= (as[k] ^ bs[k]) & 0x00FFFFFFu;
    xorPart(dst, aRow, ax, o1, a1);
    xorPart(dst, bRow, bx, o1, b1);
  }
}

}  // namespace

void xorPixels(Pixel* dst, const Pixel* from, int n) {
  xorRow(dst, from, n);
}

template <typename T>
T* PixelAllocator<T>::allocate(std::size_t n) {
  const std::size_t bytes = n * sizeof(T);
  if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages it changes nothing
  return static_cast<T*>(p);
}

template <typename T>
void PixelAllocator<T>::deallocate(T* p, std::size_t n) {
  if (n * sizeof(T) < kHugePage)
    ::operator delete(p);
  else
    std::free(p);
}

template struct PixelAllocator<Pixel>;

std::int32_t paletteValue(Pixel p) {
  const auto r = static_cast<std::int32_t>((p >> 16) & 0xFF);
  const auto g = static_cast<std::int32_t>((p >> 8) & 0xFF);
  const auto b = static_cast<std::int32_t>(p & 0xFF);
  return r + 256 * g + 65536 * b;
}

Pixel pixelFromPaletteValue(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  const Pixel r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

PixelImage::PixelImage(const PixelImage& other)
    : width_(other.width_), height_(other.height_), own_(other.px_, other.px_ + other.count()) {
  px_ = own_.data();
}

PixelImage& PixelImage::operator=(const PixelImage& other) {
  if (this != &other) {
    own_.assign(other.px_, other.px_ + other.count());
    width_ = other.width_;
    height_ = other.height_;
    px_ = own_.data();
  }
  return *this;
}

// Moving a vector keeps its buffer, so the pointer stays valid.
PixelImage::PixelImage(PixelImage&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      own_(std::move(other.own_)),
      px_(std::exchange(other.px_, nullptr)) {}

PixelImage& PixelImage::operator=(PixelImage&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    own_ = std::move(other.own_);
    px_ = std::exchange(other.px_, nullptr);
  }
  return *this;
}

void PixelImage::resize(int width, int height, Pixel fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  own_.assign(count(), fill);
  px_ = own_.data();
}

void PixelImage::resizeInto(Pixel* memory, int width, int height, Pixel fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  own_ = {};
  px_ = memory;
  std::fill(px_, px_ + count(), fill);
}

void PixelImage::fill(Pixel p) {
  std::fill(px_, px_ + count(), p);
}

bool operator==(const PixelImage& a, const PixelImage& b) {
  return a.width_ == b.width_ && a.height_ == b.height_ &&
         std::equal(a.px_, a.px_ + a.count(), b.px_);
}

Rect PixelImage::place(const PixelImage& src, int x, int y) const {
  return clipped({x, y, src.width(), src.height()});
}

Rect PixelImage::xorCopy(const PixelImage& src, int x, int y) {
  const Rect r = place(src, x, y);
  for (int ty = r.y; ty < r.y + r.h; ++ty) {
    Pixel* dst = px_ + index(r.x, ty);
    const Pixel* from = src.data() + static_cast<std::size_t>(ty - y) * src.width() + (r.x - x);
    xorRow(dst, from, r.w);
  }
  return r;
}

}  // namespace tovrik

namespace tovrik {

std::pair<Rect, Rect> PixelImage::xorCopyPair(const PixelImage& a, int ax, int ay,
                                              const PixelImage& b, int bx, int by) {
  const Rect ra = place(a, ax, ay), rb = place(b, bx, by);
  if (ra.empty() || rb.empty()) {
    xorCopy(a, ax, ay);
    xorCopy(b, bx, by);
  } else {
    xorRowsPair(px_, width_, ra, a.data(), a.width(), ax, ay, rb, b.data(), b.width(), bx, by);
  }
  return {ra, rb};
}

}  // namespace tovrik
