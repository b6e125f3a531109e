#pragma once
// Writes an image of the engine as a PNG file.

#include <string>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

// Saves the pixels (alpha ignored) as an RGB PNG; returns false when the file
// cannot be written.
bool savePng(const PixelImage& image, const std::string& path);

}  // namespace tovrik
