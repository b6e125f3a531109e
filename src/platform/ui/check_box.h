#pragma once
// A check box with state 0 (cleared) or 1 (ticked). The click handler runs
// whenever the state changes, by the user or by assignment; assigning the
// state it already has runs nothing.

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class CheckBox : public Control {
 public:
  CheckBox(Container& parent, Geometry g, const std::string& caption);
  int state() const;
  // Any state other than 0 ticks the box.
  void setState(int state);
  std::string caption() const;
  std::function<void()> onClick;
};

}  // namespace tovrik::ui
