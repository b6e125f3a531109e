#pragma once
// Which windows take the screen from the saver: a locker's, or any other
// client's window that is stacked above the saver's and covers every monitor
// (an override-redirect window the size of the root or of each monitor, or a
// full-screen window on a desktop of one monitor). The saver neither rises
// above such a window nor draws while it covers the screen. A smaller window
// (a notification, a dialog, a window covering some monitors only) is not
// one: the saver rises above it. What a window covers is what it shows: its
// bounding shape where the server has SHAPE, so a full-screen window shaped
// to a small box is a small window. A window's pixels are not read: one of a
// visual with alpha counts by its shape too, since without a compositing
// manager the server shows it opaque, and with one what it draws after it
// is mapped (opaque for most full-screen windows) is not known yet.

#include <xcb/xcb.h>

#include <vector>

#include "platform/pixels/rect.h"

namespace tovrik {

// Whether the rectangle holds each monitor whole.
bool coversEveryMonitor(const Rect& area, const std::vector<Rect>& monitors);
// Whether the rectangles together hold each monitor whole; they may overlap.
bool coversEveryMonitor(const std::vector<Rect>& areas, const std::vector<Rect>& monitors);

// Whether a window stacked above `window` among the root's children is
// mapped, shows pixels (InputOutput) and shows them over every monitor.
// Waits for the replies: events read meanwhile are queued on the connection.
bool screenTakenFrom(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                     const std::vector<Rect>& monitors);

}  // namespace tovrik
