#pragma once
// A vertical scroll bar; its top end is Min. The change handler runs after
// every change of the position, by the user (arrows, track, thumb, keys) or by
// assignment; the position stays within Min..Max (changing Min or Max moves a
// position that falls outside, which counts as a change).

#include <cstdint>
#include <functional>

#include "platform/ui/control.h"

namespace tovrik::ui {

class VScrollBar : public Control {
 public:
  VScrollBar(Container& parent, Geometry g);
  std::int16_t min() const;
  std::int16_t max() const;
  std::int16_t smallChange() const;
  std::int16_t largeChange() const;
  std::int16_t position() const;
  void setMin(std::int16_t v);
  void setMax(std::int16_t v);
  void setSmallChange(std::int16_t v);
  void setLargeChange(std::int16_t v);
  void setPosition(std::int16_t v);
  std::function<void()> onChange;

 private:
  void applyRange();
  std::int16_t min_ = 0;
  std::int16_t max_ = 32767;
  int sign_ = 1;  // -1 while Min > Max
};

}  // namespace tovrik::ui
