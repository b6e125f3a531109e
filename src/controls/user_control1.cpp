#include "controls/user_control1.h"

#include <map>

#include "platform/number_text.h"

namespace tovrik {

namespace {

constexpr int kWidthTwips = 750;
constexpr int kHeightTwips = 285;

// Positions are computed in the bar's 16-bit width.
std::int16_t position16(int v) {
  return static_cast<std::int16_t>(v);
}

// Saved flags hold -1 for true and 0 for false.
constexpr long kTrue = -1;

}  // namespace

struct UserControl1::Parts {
  Parts(ui::Container& parent, int left, int top)
      : panel(parent, {left, top, kWidthTwips, kHeightTwips}),
        text(panel, {0, 0, 495, 285}),
        bar(panel, {480, 0, 255, 285}) {}
  ui::Panel panel;
  ui::TextBox text;
  ui::VScrollBar bar;
};

UserControl1::UserControl1(ui::Container& parent, int leftTwips, int topTwips)
    : p_(std::make_unique<Parts>(parent, leftTwips, topTwips)) {
  // A new bar: Min 0, Max 32767, steps of 1, position 0 (set before the bar
  // reports its moves).
  ui::VScrollBar& bar = p_->bar;
  bar.setMin(0);
  bar.setMax(32767);
  bar.setPosition(0);
  bar.setSmallChange(1);
  bar.setLargeChange(1);
  bar.onChange = [this] { VScroll1_Change(); };
  p_->text.onKeyPress = [this](int& keyAscii) { Text1_KeyPress(keyAscii); };
  p_->text.onLostFocus = [this] { Text1_LostFocus(); };
  p_->panel.onResize = [this] { UserControl_Resize(); };
}

UserControl1::~UserControl1() {
  // No handler may run while the parts are taken down.
  p_->bar.onChange = nullptr;
  p_->text.onKeyPress = nullptr;
  p_->text.onLostFocus = nullptr;
}

ui::Panel& UserControl1::panel() {
  return p_->panel;
}
ui::TextBox& UserControl1::Text1() {
  return p_->text;
}
ui::VScrollBar& UserControl1::VScroll1() {
  return p_->bar;
}

std::int16_t UserControl1::Value() const {
  return value_;
}

void UserControl1::setValue(std::int16_t New_Value) {
  ui::VScrollBar& bar = p_->bar;
  std::int16_t v = New_Value;
  if (v < bar.min()) v = bar.min();
  if (v > bar.max()) v = bar.max();
  // A move of the bar runs VScroll1_Change from inside this call.
  bar.setPosition(position16(bar.max() + bar.min() - v));
  value_ = v;
  ShowValue();
  RaiseChange();
  Notify("Value");
}

std::int16_t UserControl1::SmallChange() const {
  return p_->bar.smallChange();
}

void UserControl1::setSmallChange(std::int16_t New_SmallChange) {
  p_->bar.setSmallChange(New_SmallChange);
  Notify("SmallChange");
}

std::int16_t UserControl1::Max() const {
  return p_->bar.max();
}

void UserControl1::setMax(std::int16_t New_Max) {
  ui::VScrollBar& bar = p_->bar;
  {
    const bool outer = rangeUpdate_;
    rangeUpdate_ = true;
    bar.setMax(New_Max);
    rangeUpdate_ = outer;
  }
  if (New_Max < value_) {
    value_ = New_Max;
    ShowValue();
    RaiseChange();
  }
  bar.setPosition(position16(bar.min() + New_Max - value_));
  Notify("Max");
}

std::int16_t UserControl1::Min() const {
  return p_->bar.min();
}

void UserControl1::setMin(std::int16_t New_Min) {
  ui::VScrollBar& bar = p_->bar;
  {
    const bool outer = rangeUpdate_;
    rangeUpdate_ = true;
    bar.setMin(New_Min);
    rangeUpdate_ = outer;
  }
  if (New_Min > value_) {
    value_ = New_Min;
    ShowValue();
    RaiseChange();
  }
  bar.setPosition(position16(New_Min + bar.max() - value_));
  Notify("Min");
}

std::int16_t UserControl1::LargeChange() const {
  return p_->bar.largeChange();
}

void UserControl1::setLargeChange(std::int16_t New_LargeChange) {
  p_->bar.setLargeChange(New_LargeChange);
  Notify("LargeChange");
}

bool UserControl1::Enabled() const {
  return p_->bar.enabled();
}

void UserControl1::setEnabled(bool New_Enabled) {
  p_->bar.setEnabled(New_Enabled);
  p_->text.setEnabled(New_Enabled);
  Notify("Enabled");
}

std::string UserControl1::Description(const std::string& property) {
  static const std::map<std::string, std::string> texts = {
      {"Value", "Returns/sets the value of an object."},
      {"SmallChange",
       "Returns/sets amount of change to Value property in a scroll bar when user clicks a scroll "
       "arrow."},
      {"Max", "Returns/sets a scroll bar position's maximum Value property setting."},
      {"LargeChange",
       "Returns/sets amount of change to Value property in a scroll bar when user clicks the "
       "scroll bar area."},
      {"Enabled",
       "Returns/sets a value that determines whether an object can respond to user-generated "
       "events."},
  };
  const auto it = texts.find(property);
  return it == texts.end() ? std::string() : it->second;
}

void UserControl1::WriteProperties(ui::PropertyBag& bag) const {
  const ui::VScrollBar& bar = p_->bar;
  bag.write("LargeChange", bar.largeChange(), 1);
  bag.write("Max", bar.max(), 32767);
  bag.write("Min", bar.min(), 0);
  // The bar's position, not the value.
  bag.write("Value", bar.position(), bar.min());
  bag.write("SmallChange", bar.smallChange(), 1);
  bag.write("Enabled", bar.enabled() ? kTrue : 0, kTrue);
}

void UserControl1::ReadProperties(const ui::PropertyBag& bag) {
  ui::VScrollBar& bar = p_->bar;
  bar.setLargeChange(static_cast<std::int16_t>(bag.read("LargeChange", 1)));
  {
    const bool outer = rangeUpdate_;
    rangeUpdate_ = true;
    bar.setMax(static_cast<std::int16_t>(bag.read("Max", 32767)));
    bar.setMin(static_cast<std::int16_t>(bag.read("Min", 0)));
    rangeUpdate_ = outer;
  }
  // The value follows from the restored position as after any move of the
  // bar, also when the restored position is the one the bar already had.
  const unsigned before = positionChanges_;
  bar.setPosition(static_cast<std::int16_t>(bag.read("Value", bar.min())));
  if (positionChanges_ == before) VScroll1_Change();
  bar.setSmallChange(static_cast<std::int16_t>(bag.read("SmallChange", 1)));
  const bool enabled = bag.read("Enabled", kTrue) != 0;
  bar.setEnabled(enabled);
  p_->text.setEnabled(enabled);
}

void UserControl1::VScroll1_Change() {
  if (rangeUpdate_) return;
  ++positionChanges_;
  // A typed number not yet committed is committed first; that moves the bar
  // to it before the position is read below.
  if (parseLenient(p_->text.text()) != value_) CommitText();
  ui::VScrollBar& bar = p_->bar;
  value_ = position16(bar.max() + bar.min() - bar.position());
  ShowValue();
  RaiseChange();
}

void UserControl1::Text1_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;  // every other character is typed as it is
  CommitText();
  keyAscii = 0;  // Enter commits and presses no button
}

void UserControl1::Text1_LostFocus() {
  CommitText();
}

void UserControl1::CommitText() {
  const std::string text = p_->text.text();
  if (text.empty()) return;  // an emptied box stays empty, the value unchanged
  const double x = parseLenient(text);
  if (x < Min())
    setValue(Min());
  else if (x <= Max())
    setValue(toInt16(x));
  else
    setValue(Max());
}

void UserControl1::UserControl_Resize() {
  ui::Geometry g = p_->panel.geometry();
  if (g.width == kWidthTwips && g.height == kHeightTwips) return;
  g.width = kWidthTwips;
  g.height = kHeightTwips;
  p_->panel.setGeometry(g);
}

void UserControl1::ShowValue() {
  p_->text.setText(std::to_string(value_));
}

void UserControl1::RaiseChange() {
  if (Change) Change();
}

void UserControl1::Notify(const char* property) {
  if (PropertyChanged) PropertyChanged(property);
}

}  // namespace tovrik
