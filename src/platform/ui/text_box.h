#pragma once
// A single-line text box. The key-press handler sees every character typed,
// Enter as 13; setting the code to 0 swallows the key. The lost-focus handler
// runs when the box loses the keyboard focus.

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class TextBox : public Control {
 public:
  TextBox(Container& parent, Geometry g);
  std::string text() const;
  void setText(const std::string& text);
  std::function<void(int& keyAscii)> onKeyPress;
  std::function<void()> onLostFocus;
};

}  // namespace tovrik::ui
