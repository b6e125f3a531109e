#pragma once
// The colour picker: a small modal window with 16 swatches of the standard
// palette, a preview and the name of the chosen colour. Color holds the choice
// as a palette value (red + 256 * green + 65536 * blue); 0 is "Авто".

#include <array>
#include <cstdint>
#include <memory>

#include "animation/picker_view.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/label.h"
#include "platform/ui/picture_box.h"

namespace tovrik {

class Form3 final : public PickerView {
 public:
  Form3();
  ~Form3() override;

  // Assigning only stores the number; the controls follow it at the preparation.
  std::int32_t Color = 0;

  // Shows the picker modally (preparing it the first time); returns after "OK".
  void Show();

  // Read by the animation to find the chosen entry; prepare the picker first.
  std::int32_t swatchColour(int k) override;
  std::int32_t previewColour() override;

  void Picture1_Click(int k);
  void Command1_Click();
  bool prepared() const { return prepared_; }

  ui::DialogWindow window;
  std::unique_ptr<ui::PictureBox> Picture2;
  std::unique_ptr<ui::Label> Label1;
  std::array<std::unique_ptr<ui::PictureBox>, 16> Picture1;
  std::unique_ptr<ui::Button> Command1;

 private:
  void Prepare();
  bool prepared_ = false;
};

}  // namespace tovrik
