#pragma once
// A picture box used as a colour swatch or preview: a rectangle filled with a
// palette value (red + 256 * green + 65536 * blue), with a tooltip and a click.

#include <cstdint>
#include <functional>

#include "platform/ui/control.h"

namespace tovrik::ui {

class PictureBox : public Control {
 public:
  PictureBox(Container& parent, Geometry g);
  void setBackground(std::int32_t paletteValue);
  std::int32_t background() const;  // 0 until a background is set
  // Until a background is set the box shows the system's window background.
  bool hasBackground() const;
  // Runs when the user clicks the box; also reached with the keyboard (Space).
  std::function<void()> onClick;
};

}  // namespace tovrik::ui
