/*
 * Finds the screen that the display name selects on the toolkit's X connection and asks the server
 * for its root window's size. The connection stays the toolkit's, so callers must not close it.
 */
#include "platform/qt/x_display.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <cstdlib>

namespace tovrik {

std::optional<XDisplay> toolkitXDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return std::nullopt;
  XDisplay d;
  d.connection = x11->connection();
  int screenNumber = 0;
  char* host = nullptr;
  int display = 0;
  // A null name means the DISPLAY variable; 0 is returned on failure, and the first screen is then
  // used.
  if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) screenNumber = 0;
  std::free(host);
  auto it = xcb_setup_roots_iterator(xcb_get_setup(d.connection));
  // For ":0.1" the number is 1, so the iterator moves once; a number past the last screen leaves
  // rem at 0 and gives no display.
  for (int n = 0; it.rem && n < screenNumber; ++n) xcb_screen_next(&it);
  if (!it.rem) return std::nullopt;
  d.screen = it.data;
  d.root = d.screen->root;
  // The root's current size (the screen's record keeps the size at connection time).
  xcb_get_geometry_reply_t* g =
      xcb_get_geometry_reply(d.connection, xcb_get_geometry(d.connection, d.root), nullptr);
  d.width = g ? g->width : d.screen->width_in_pixels;
  d.height = g ? g->height : d.screen->height_in_pixels;
  std::free(g);
  return d;
}

}  // namespace tovrik
