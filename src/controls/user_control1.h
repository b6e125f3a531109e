#pragma once
// The spin control: a text box Text1 showing a whole number and a reversed
// vertical scroll bar VScroll1 beside it (its top end stands for Max). It
// raises Change after every change of its value and after every assignment of
// Value, synchronously; a Change handler may assign Value, Min or Max of the
// same control again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/frame.h"
#include "platform/ui/property_bag.h"
#include "platform/ui/text_box.h"
#include "platform/ui/vscroll_bar.h"

namespace tovrik {

class UserControl1 {
 public:
  // Fixed size 750 x 285 twips at (left, top) in the container.
  UserControl1(ui::Container& parent, int leftTwips, int topTwips);
  ~UserControl1();
  UserControl1(const UserControl1&) = delete;
  UserControl1& operator=(const UserControl1&) = delete;

  std::int16_t Value() const;
  void setValue(std::int16_t New_Value);
  std::int16_t SmallChange() const;
  void setSmallChange(std::int16_t New_SmallChange);
  std::int16_t Max() const;
  void setMax(std::int16_t New_Max);
  std::int16_t Min() const;
  void setMin(std::int16_t New_Min);
  std::int16_t LargeChange() const;
  void setLargeChange(std::int16_t New_LargeChange);
  bool Enabled() const;
  void setEnabled(bool New_Enabled);

  // Description texts shown by a host that lists the control's properties.
  static std::string Description(const std::string& property);

  // Saved properties in the host.
  void WriteProperties(ui::PropertyBag& bag) const;
  void ReadProperties(const ui::PropertyBag& bag);

  std::function<void()> Change;
  // "Value", "SmallChange", "Max", "Min", "LargeChange" or "Enabled".
  std::function<void(const std::string& property)> PropertyChanged;

  ui::Panel& panel();
  ui::TextBox& Text1();
  ui::VScrollBar& VScroll1();

 private:
  struct Parts;

  // The bar's position moved: take the value from it (after committing any
  // typed number that differs from the value).
  void VScroll1_Change();
  void Text1_KeyPress(int& keyAscii);
  void Text1_LostFocus();
  // Puts the typed number, clamped into Min..Max, through the Value setter.
  void CommitText();
  // Gives the control back its fixed size.
  void UserControl_Resize();
  void ShowValue();
  void RaiseChange();
  void Notify(const char* property);

  std::unique_ptr<Parts> p_;
  std::int16_t value_ = 0;
  // Set while Min or Max of the bar is assigned: a position that the bar pulls
  // into its new range is not a move of the value.
  bool rangeUpdate_ = false;
  // Counts runs of VScroll1_Change, so a restore can tell whether the bar moved.
  unsigned positionChanges_ = 0;
};

}  // namespace tovrik
