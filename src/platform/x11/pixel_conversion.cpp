/*
 * Repacks buffer pixels for a server with another layout: each channel is scaled into its mask,
 * then the value is written byte by byte in the server's order, in rows padded to its scanline
 * unit.
 */
#include "platform/x11/pixel_conversion.h"

#include <bit>
#include <cstring>

namespace tovrik {

namespace {

// An 8-bit channel value into a field at mask.
std::uint32_t scaled(std::uint32_t value8, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  // Adding 127 rounds to nearest. For mask 0xF800, shift is 11 and top 31, so 128 becomes 4095 /
  // 255 = 16, stored as 0x8000.
  return ((value8 * top + 127) / 255) << shift;
}

}  // namespace

std::uint32_t convertedPixel(Pixel pixel, const XPixelFormat& format) {
  return scaled((pixel >> 16) & 0xFF, format.redMask) |
         scaled((pixel >> 8) & 0xFF, format.greenMask) | scaled(pixel & 0xFF, format.blueMask);
}

std::size_t convertedRowBytes(int width, const XPixelFormat& format) {
  const std::size_t pad = format.scanlinePad / 8;
  const std::size_t bytes = static_cast<std::size_t>(width) * (format.bitsPerPixel / 8);
  // Rounds up to a multiple of pad, which must not be zero: 5 pixels of 16 bits with a 32-bit pad
  // take 10 bytes, padded to 12.
  return (bytes + pad - 1) / pad * pad;
}

void convertRect(const PixelImage& px, const Rect& r, const XPixelFormat& format,
                 std::vector<std::uint8_t>& out) {
  const std::size_t rowBytes = convertedRowBytes(r.w, format);
  const int bytesPerPixel = format.bitsPerPixel / 8;
  out.assign(rowBytes * static_cast<std::size_t>(r.h), 0);
  // Bits the visual does not use (such as the alpha of a depth-32 visual) are
  // set, so that the pixel is opaque wherever they mean coverage.
  const std::uint32_t unused = (bytesPerPixel == 4 ? ~0u : (1u << format.bitsPerPixel) - 1) &
                               ~(format.redMask | format.greenMask | format.blueMask) &
                               (format.depth >= 32 ? ~0u : ((1u << format.depth) - 1));
  for (int row = 0; row < r.h; ++row) {
    const Pixel* from = px.data() + static_cast<std::size_t>(r.y + row) * px.width() + r.x;
    std::uint8_t* to = out.data() + static_cast<std::size_t>(row) * rowBytes;
    for (int col = 0; col < r.w; ++col, to += bytesPerPixel) {
      // With 8-bit channels in 32 bits, unused is 0xFF000000 at depth 32 but 0 at depth 24, where
      // the top byte lies outside the depth.
      const std::uint32_t value = convertedPixel(from[col], format) | unused;
      for (int place = 0; place < bytesPerPixel; ++place) {
        // The 16-bit value 0x8000 goes out as 80 00 when the most significant byte is first, else
        // as 00 80.
        const int byte = format.mostSignificantByteFirst ? bytesPerPixel - 1 - place : place;
        to[place] = static_cast<std::uint8_t>(value >> (8 * byte));
      }
    }
  }
}

}  // namespace tovrik
