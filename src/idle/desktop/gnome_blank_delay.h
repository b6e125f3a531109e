#pragma once
// GNOME's own "Screen Blank" delay, which runs beside the saver's.

#include <optional>

namespace tovrik {

// In seconds; none when the desktop keeps no such setting, 0 when it never
// blanks.
std::optional<int> gnomeBlankDelaySeconds();

}  // namespace tovrik
