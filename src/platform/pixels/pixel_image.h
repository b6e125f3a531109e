#pragma once
// A rectangle of 32-bit pixels (0xFFRRGGBB) and the standard 16-colour palette.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pixels/rect.h"

namespace tovrik {

using Pixel = std::uint32_t;

inline constexpr Pixel kBlack = 0xFF000000u;

// Palette entry n (0..15) as a pixel. Colour index k of the animation is entry k + 1.
inline constexpr Pixel kPalette[16] = {0xFF000000u, 0xFF000080u, 0xFF008000u, 0xFF008080u,
                                       0xFF800000u, 0xFF800080u, 0xFF808000u, 0xFFC0C0C0u,
                                       0xFF808080u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FFFFu,
                                       0xFFFF0000u, 0xFFFF00FFu, 0xFFFFFF00u, 0xFFFFFFFFu};

// The palette value the colour picker and the settings store hold for a colour:
// red + 256 * green + 65536 * blue.
std::int32_t paletteValue(Pixel p);
Pixel pixelFromPaletteValue(std::int32_t value);

// Allocates large pixel buffers on huge pages where the system offers them: a
// frame touches a few rows of many circles scattered over a screen-sized
// buffer, and with small pages nearly every row is a miss of the page tables.
template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n);
  void deallocate(T* p, std::size_t n);
  friend bool operator==(const PixelAllocator&, const PixelAllocator&) = default;
};

// Each of n target pixels becomes target XOR source in its colour bits.
void xorPixels(Pixel* dst, const Pixel* from, int n);

class PixelImage {
 public:
  PixelImage() = default;
  PixelImage(int width, int height, Pixel fill = kBlack) { resize(width, height, fill); }
  // A copy keeps its pixels in memory of its own.
  PixelImage(const PixelImage& other);
  PixelImage& operator=(const PixelImage& other);
  PixelImage(PixelImage&& other) noexcept;
  PixelImage& operator=(PixelImage&& other) noexcept;
  ~PixelImage() = default;

  // Gives the image an exact size and fills every pixel.
  void resize(int width, int height, Pixel fill = kBlack);
  // The same, with the pixels in memory the caller provides (room for width x
  // height pixels) and keeps until the image is resized again or destroyed,
  // such as memory the display reads from directly.
  void resizeInto(Pixel* memory, int width, int height, Pixel fill = kBlack);
  void fill(Pixel p);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // The whole image, at (0, 0).
  Rect bounds() const { return {0, 0, width_, height_}; }
  // The part of r inside the image.
  Rect clipped(const Rect& r) const { return bounds().intersection(r); }
  // Pixels outside the image read as black and ignore writes.
  Pixel at(int x, int y) const { return contains(x, y) ? px_[index(x, y)] : kBlack; }
  void set(int x, int y, Pixel p) {
    if (contains(x, y)) px_[index(x, y)] = p;
  }
  Pixel* data() { return px_; }
  const Pixel* data() const { return px_; }

  // Each target pixel becomes target XOR source in its colour bits; the copy is
  // clipped to this image. Returns the rectangle of this image that was touched.
  Rect xorCopy(const PixelImage& src, int x, int y);
  // xorCopy(a, ax, ay) and xorCopy(b, bx, by) in one sweep over the rows of
  // both: where they overlap each target pixel is read and written once, a's
  // and b's pixels combined on the way. XOR is order-free, so the pixels equal
  // the two copies made one after the other. Returns the rectangles of a and b.
  std::pair<Rect, Rect> xorCopyPair(const PixelImage& a, int ax, int ay, const PixelImage& b,
                                    int bx, int by);
  // Where src at (x, y) lands on this image, clipped.
  Rect place(const PixelImage& src, int x, int y) const;

  // Same size and same pixels.
  friend bool operator==(const PixelImage& a, const PixelImage& b);

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  std::size_t count() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel, PixelAllocator<Pixel>> own_;  // the pixels, unless memory was provided
  Pixel* px_ = nullptr;
};

}  // namespace tovrik
