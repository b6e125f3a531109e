#pragma once
// The toolkit's connection to the X server, when the program runs on X11, and
// what the outputs need of it: the root window and its size in device pixels.

#include <xcb/xcb.h>

#include <optional>

namespace tovrik {

struct XDisplay {
  xcb_connection_t* connection = nullptr;
  xcb_screen_t* screen = nullptr;  // the screen the display name chose
  xcb_window_t root = 0;
  int width = 0, height = 0;       // of the root window: the whole desktop
};

// The toolkit's X connection; none when the application is not on X11.
std::optional<XDisplay> toolkitXDisplay();

}  // namespace tovrik
