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
  std::unique_ptr<Parts> p_;
  std::int16_t value_ = 0;
};

}  // namespace tovrik
