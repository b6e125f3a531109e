/*
 * Keeps only values that differ from the default passed with them; a missing name reads as the
 * reader's own default.
 */
#include "platform/ui/property_bag.h"

namespace tovrik::ui {

long PropertyBag::read(const std::string& name, long defaultValue) const {
  const auto it = values_.find(name);
  return it == values_.end() ? defaultValue : it->second;
}

void PropertyBag::write(const std::string& name, long value, long defaultValue) {
  if (value == defaultValue)
    values_.erase(name);
  else
    values_[name] = value;
}

}  // namespace tovrik::ui
