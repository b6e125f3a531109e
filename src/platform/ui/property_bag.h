#pragma once
// A control's saved properties in its host: named numbers. A read of an absent
// name gives the default; a write of a value equal to its default leaves the
// entry out.

#include <map>
#include <string>

namespace tovrik::ui {

class PropertyBag {
 public:
  long read(const std::string& name, long defaultValue) const;
  void write(const std::string& name, long value, long defaultValue);
  bool has(const std::string& name) const { return values_.count(name) != 0; }
  std::size_t size() const { return values_.size(); }

 private:
  std::map<std::string, long> values_;
};

}  // namespace tovrik::ui
