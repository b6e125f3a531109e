/*
 * Builds the picker's window once and keeps its controls in step with Color, the number the rest
 * of the program reads. The first showing or colour query copies Color into the controls; after
 * that a click on a swatch writes Color, the preview and the label together. Nothing is held back
 * for "OK", which only hides the window.
 */
#include "dialog/form3.h"

#include <vector>

namespace tovrik {

namespace {

// The names of the palette entries, shown as the swatches' tooltips and in the
// label. Entry 7 is the light grey (192, 192, 192) yet named "Темно-серый",
// entry 8 the darker (128, 128, 128) named "Светло-серый"; the names stay so.
constexpr const char* kToolTips[16] = {
    "Авто",      "Темно-синий", "Темно-зеленый", "Бирюзовый", "Малиновый", "Сиреневый",
    "Оливковый", "Темно-серый", "Светло-серый",  "Синий",     "Зеленый",   "Голубой",
    "Красный",   "Розовый",     "Желтый",        "Белый"};

constexpr int kSwatch = 255;  // twips, square

}  // namespace

Form3::Form3() {
  window.setCaption("Выбор цвета");
  window.setCloseBox(false);
  window.setClientSize(1935, 1245);

  Picture2 = std::make_unique<ui::PictureBox>(window, ui::Geometry{0, 0, kSwatch, kSwatch});
  Label1 = std::make_unique<ui::Label>(window, ui::Geometry{360, 0, 45, 195}, "", true);
  // Two rows of eight: entry 9 lands at left 240, top 600. The step of 240 is less than the
  // swatch's 255, so neighbours overlap by 15 twips.
  for (int k = 0; k < 16; ++k) {
    const ui::Geometry g = k < 8 ? ui::Geometry{240 * k, 360, kSwatch, kSwatch}
                                 : ui::Geometry{240 * (k - 8), 600, kSwatch, kSwatch};
    Picture1[k] = std::make_unique<ui::PictureBox>(window, g);
    Picture1[k]->setToolTip(kToolTips[k]);
    Picture1[k]->onClick = [this, k] { Picture1_Click(k); };
  }
  Command1 = std::make_unique<ui::Button>(window, ui::Geometry{600, 960, 735, 255}, "OK");
  Command1->onClick = [this] { Command1_Click(); };

  std::vector<ui::Control*> order;
  for (auto& swatch : Picture1) order.push_back(swatch.get());
  order.push_back(Picture2.get());
  order.push_back(Command1.get());
  window.setTabOrder(order);
}

Form3::~Form3() = default;

// Runs once, so a Color assigned later reaches the controls only through a click. A Color that
// matches no entry leaves the label's caption as it was, empty at first.
void Form3::Prepare() {
  prepared_ = true;
  for (int i = 0; i < 16; ++i) {
    const std::int32_t value = paletteValue(kPalette[i]);
    Picture1[i]->setBackground(value);
    if (value == Color) Label1->setCaption(Picture1[i]->toolTip());
  }
  Picture2->setBackground(Color);
}

void Form3::Show() {
  if (!prepared_) Prepare();
  window.showModal();
}

std::int32_t Form3::swatchColour(int k) {
  if (!prepared_) Prepare();
  // The mask wraps the index into 0 to 15: 16 reads entry 0 and -1 reads entry 15.
  return Picture1[k & 15]->background();
}

std::int32_t Form3::previewColour() {
  if (!prepared_) Prepare();
  return Picture2->background();
}

void Form3::Picture1_Click(int k) {
  Color = Picture1[k]->background();
  Picture2->setBackground(Color);
  Label1->setCaption(Picture1[k]->toolTip());
}

void Form3::Command1_Click() {
  window.hide();
}

}  // namespace tovrik
