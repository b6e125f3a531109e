#pragma once
// What the animation takes from its platform: a surface to draw on, time,
// chance, timers and the event pump, the colour picker's choice, and a way to
// end the program.

#include <functional>

#include "animation/picker_view.h"
#include "platform/chance.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/surface.h"

namespace tovrik {

struct AnimationServices {
  Surface& surface;
  Clock& clock;
  Chance& chance;
  EventLoop& events;
  PickerView& picker;
  // Ends the program at once. The program exits the process; tools and tests
  // record the call and let the frame loop return.
  std::function<void()> endProgram;
};

}  // namespace tovrik
