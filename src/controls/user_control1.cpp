#include "controls/user_control1.h"

namespace tovrik {

// Placeholder until the spin control lands.
struct UserControl1::Parts {};
UserControl1::UserControl1(ui::Container&, int, int) {}
UserControl1::~UserControl1() = default;
std::int16_t UserControl1::Value() const {
  return value_;
}
void UserControl1::setValue(std::int16_t v) {
  value_ = v;
  if (Change) Change();
}

}  // namespace tovrik
