#pragma once
// The saver's delay beside the desktop's own: with no delay given, one that
// lets the saver be seen before the desktop blanks or locks the screen; with
// one given, a word when the desktop comes first or at the same moment.
// Plain C++, so that the choice is tested by a table.

#include <optional>
#include <string>
#include <vector>

#include "idle/desktop/desktop_event.h"

namespace tovrik {

// The delay used when none is given and no desktop comes within it.
constexpr int kDefaultDelaySeconds = 300;

struct DelayChoice {
  int seconds;       // the saver's delay
  std::string line;  // what to tell about it; empty when there is nothing to tell
};

// `given` is the delay of the command line, if one was given; `events` are
// what the session's desktops do by themselves.
DelayChoice chooseDelay(std::optional<int> given, const std::vector<DesktopEvent>& events);

}  // namespace tovrik
