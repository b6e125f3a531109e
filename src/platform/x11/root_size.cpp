/*
 * Asks the server for a window's geometry, and for the root picks the screen from the default
 * display name first, with the setup's size as the fallback.
 */
#include "platform/x11/root_size.h"

#include <cstdlib>

#include "platform/x11/x_screen.h"

namespace tovrik {

std::optional<ScreenSize> rootSizeOf(xcb_connection_t* connection) {
  if (!connection || xcb_connection_has_error(connection)) return std::nullopt;
  int screenNumber = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) screenNumber = 0;
  std::free(host);
  const xcb_screen_t* screen = xScreenNumbered(connection, screenNumber);
  // The setup data dates from the time of connecting, so its size can be stale after a desktop
  // resize.
  return windowSizeOf(connection, screen->root)
      .value_or(ScreenSize{screen->width_in_pixels, screen->height_in_pixels});
}

std::optional<ScreenSize> windowSizeOf(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* g =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!g) return std::nullopt;
  const ScreenSize size{g->width, g->height};
  std::free(g);
  return size;
}

}  // namespace tovrik
