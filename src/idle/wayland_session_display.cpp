#include "idle/session_display.h"

// Placeholder until the Wayland idle protocols are read.
namespace tovrik {

std::unique_ptr<SessionDisplay> openWaylandSessionDisplay() { return nullptr; }

}  // namespace tovrik
