#pragma once
// Converting a rectangle of the buffer (0xFFRRGGBB) into the image format of
// an X visual whose layout differs: other channel masks (16-bit 565, 10 bits a
// channel), 8, 16 or 24 bits a pixel, the server's byte order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixels/pixel_image.h"
#include "platform/x11/pixel_format.h"

namespace tovrik {

// The value of the pixel in the format's channels: each 8-bit channel scaled to
// its mask's width, rounded to the nearest step.
std::uint32_t convertedPixel(Pixel pixel, const XPixelFormat& format);

// Bytes of one row of width pixels, padded as the format's scanlines are.
std::size_t convertedRowBytes(int width, const XPixelFormat& format);

// Writes rectangle r of px (which lies inside px) into out, row after row, as
// the server expects an image of r's size in that format. The format must be
// convertible().
void convertRect(const PixelImage& px, const Rect& r, const XPixelFormat& format,
                 std::vector<std::uint8_t>& out);

}  // namespace tovrik
