#pragma once
// A list box. Assigning the selected row runs the click handler at once, also
// while the list is disabled and also when the row was already selected.

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace tovrik::ui {

class ListBox : public Control {
 public:
  ListBox(Container& parent, Geometry g);
  void clear();
  void addRow(const std::string& text);
  int rowCount() const;
  std::string row(int index) const;
  // 0-based; -1 when no row is selected.
  int selectedRow() const;
  // A row outside 0..rowCount()-1 selects none (-1).
  void setSelectedRow(int row);
  std::function<void()> onClick;
};

}  // namespace tovrik::ui
