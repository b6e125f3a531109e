#pragma once
// A push button. Clicking it takes the keyboard focus first (so a text box
// loses it and commits before the click runs); Enter or Space on the focused
// button presses it.

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class Button : public Control {
 public:
  Button(Container& parent, Geometry g, const std::string& caption);
  std::string caption() const;
  std::function<void()> onClick;
};

}  // namespace tovrik::ui
