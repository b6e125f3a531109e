#pragma once
// GNOME's idle monitor on the session bus (org.gnome.Mutter.IdleMonitor): its
// watches tell idle and input; they do not fire while the session manager
// holds an idle inhibitor.

#include <memory>

#include "idle/sources/idle_source.h"

namespace tovrik {

// Null when no program on the session bus offers the idle monitor.
std::unique_ptr<IdleSource> openMutterIdleSource();

}  // namespace tovrik
