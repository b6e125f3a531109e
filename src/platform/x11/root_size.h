#pragma once
// The size of the root window that the display name picks, asked of any
// connection to that display: the toolkit's as well as the saver's own.

#include <xcb/xcb.h>

#include <optional>

#include "platform/surface_output.h"

namespace tovrik {

// The root's current size, after any change of the desktop's size; none when
// the connection is gone.
std::optional<ScreenSize> rootSizeOf(xcb_connection_t* connection);

// A window's current size as the server has it; none when it cannot tell.
std::optional<ScreenSize> windowSizeOf(xcb_connection_t* connection, xcb_window_t window);

}  // namespace tovrik
