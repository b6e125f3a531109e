#include "idle/session_display.h"

// Placeholder until the X server's idle time is read.
namespace tovrik {

std::unique_ptr<SessionDisplay> openX11SessionDisplay() { return nullptr; }

}  // namespace tovrik
