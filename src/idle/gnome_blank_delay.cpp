#include "idle/gnome_blank_delay.h"

// Placeholder until the desktop's settings are read.
namespace tovrik {

std::optional<int> gnomeBlankDelaySeconds() { return std::nullopt; }

}  // namespace tovrik
