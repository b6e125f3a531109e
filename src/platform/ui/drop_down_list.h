#pragma once
// A drop-down list without typing. Assigning the text of an entry selects it
// and runs the click handler at once, also when that entry was already selected.

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class DropDownList : public Control {
 public:
  DropDownList(Container& parent, Geometry g);
  void addEntry(const std::string& text);
  int entryCount() const;
  std::string entry(int index) const;
  // The selected entry's text; empty when none is selected.
  std::string text() const;
  // Selects the entry with this text and runs onClick. Returns false, and
  // changes and runs nothing, when no entry has this text.
  bool setText(const std::string& text);
  int selectedIndex() const;
  std::function<void()> onClick;
};

}  // namespace tovrik::ui
