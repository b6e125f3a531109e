#pragma once
// Which windows take the screen from the saver: a locker's, or any other
// client's window that is stacked above the saver's and covers every monitor
// (an override-redirect window the size of the root or of each monitor, or a
// full-screen window on a desktop of one monitor). The saver neither rises
// above such a window nor draws while it covers the screen. A smaller window
// (a notification, a dialog, a window covering some monitors only) is not
// one: the saver rises above it.

#include <xcb/xcb.h>

#include <vector>

#include "platform/pixels/rect.h"

namespace tovrik {

// Whether the rectangle holds each monitor whole.
bool coversEveryMonitor(const Rect& area, const std::vector<Rect>& monitors);

// Whether a window stacked above `window` among the root's children is
// mapped, shows pixels (InputOutput) and covers every monitor. Waits for the
// replies: events read meanwhile are queued on the connection.
bool screenTakenFrom(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                     const std::vector<Rect>& monitors);

}  // namespace tovrik
