#pragma once
// A captioned frame, and a plain panel; controls inside are placed relative to them.

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class Frame : public Control, public Container {
 public:
  Frame(Container& parent, Geometry g, const std::string& caption);
  std::string caption() const;
  QWidget* widget() const override { return w_; }
};

class Panel : public Control, public Container {
 public:
  Panel(Container& parent, Geometry g);
  QWidget* widget() const override { return w_; }
  // Runs on every change of the panel's size.
  std::function<void()> onResize;
};

}  // namespace tovrik::ui
