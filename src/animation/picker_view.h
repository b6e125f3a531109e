#pragma once
// What the animation reads of the colour picker to find the chosen entry: the
// palette value of each of the 16 swatches and of the preview. Reading may
// prepare the picker first.

#include <cstdint>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

class PickerView {
 public:
  virtual ~PickerView() = default;
  virtual std::int32_t swatchColour(int k) = 0;  // k = 0..15
  virtual std::int32_t previewColour() = 0;
};

// A picker whose swatches show the palette and whose preview shows a fixed value.
class FixedPicker final : public PickerView {
 public:
  explicit FixedPicker(std::int32_t chosen = 0) : chosen_(chosen) {}
  std::int32_t swatchColour(int k) override { return paletteValue(kPalette[k & 15]); }
  std::int32_t previewColour() override { return chosen_; }

 private:
  std::int32_t chosen_;
};

}  // namespace tovrik
