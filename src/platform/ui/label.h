#pragma once
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class Label : public Control {
 public:
  // With autoSize the label grows or shrinks to its text from its top-left corner.
  Label(Container& parent, Geometry g, const std::string& caption, bool autoSize = false);
  void setCaption(const std::string& caption);  // shown at once
  std::string caption() const;

 private:
  bool autoSize_;
};

}  // namespace tovrik::ui
