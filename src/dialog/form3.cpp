#include "dialog/form3.h"

namespace tovrik {

// Placeholder until the picker lands: swatches show the palette, the preview Color.
Form3::Form3() = default;
Form3::~Form3() = default;
void Form3::Show() {}
std::int32_t Form3::swatchColour(int k) {
  return paletteValue(kPalette[k & 15]);
}
std::int32_t Form3::previewColour() {
  return Color;
}
void Form3::Picture1_Click(int) {}
void Form3::Command1_Click() {}
void Form3::Prepare() {}

}  // namespace tovrik
