#include "idle/mutter_idle_source.h"

// Placeholder until the session bus is read.
namespace tovrik {

std::unique_ptr<IdleSource> openMutterIdleSource() { return nullptr; }

}  // namespace tovrik
