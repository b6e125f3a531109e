/*
 * Holds pixels either in the image's own vector or in memory the caller supplies, with px_
 * pointing at whichever is in use. Pixels are reached through px_, so an operation that replaces
 * the storage must set it as well. Copying yields an image with its own pixels, while moving hands
 * over the pointer. Large buffers come from an allocator that asks for huge pages.
 */
#include "platform/pixel_image.h"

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
  // The mask keeps dst's top byte unchanged, and applying the same row twice restores the colours.
  for (int k = 0; k < n; ++k) dst[k] ^= from[k] & 0x00FFFFFFu;
}
}  // namespace

// The two rows must not overlap, because xorRow's pointers are __restrict.
void xorPixels(Pixel* dst, const Pixel* from, int n) {
  xorRow(dst, from, n);
}

template <typename T>
T* PixelAllocator<T>::allocate(std::size_t n) {
  const std::size_t bytes = n * sizeof(T);
  if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
  // aligned_alloc is given a multiple of the alignment: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages it changes nothing
  return static_cast<T*>(p);
}

template <typename T>
void PixelAllocator<T>::deallocate(T* p, std::size_t n) {
  // The test must match allocate's, since it alone tells which function releases the memory.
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
  // For 0xFF010203 this is 1 + 512 + 196608 = 197121; the top byte is lost.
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
    // own_.data() would not do here: an image over the caller's memory has an empty own_.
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

// The memory stays the caller's: it must hold width * height pixels and outlive its use here.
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
  // Sizes go first, so that std::equal does not read past the end of b.
  return a.width_ == b.width_ && a.height_ == b.height_ &&
         std::equal(a.px_, a.px_ + a.count(), b.px_);
}

Rect PixelImage::xorCopy(const PixelImage& src, int x, int y) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + src.width(), width_), y1 = std::min(y + src.height(), height_);
  if (x1 <= x0 || y1 <= y0) return {};
  for (int ty = y0; ty < y1; ++ty) {
    Pixel* dst = px_ + index(x0, ty);
    // With x = -3 the copy starts at target column 0 and source column 3.
    const Pixel* from = src.data() + static_cast<std::size_t>(ty - y) * src.width() + (x0 - x);
    xorRow(dst, from, x1 - x0);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tovrik
