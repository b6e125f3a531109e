#include "platform/qt/desktop.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "platform/x_screen.h"

namespace tovrik {

namespace {

// The size of the root window of the toolkit's X display, if it is on one.
QRect x11Root() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return {};
  int screenNumber = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) screenNumber = 0;
  std::free(host);
  const xcb_screen_t* screen = xScreenNumbered(c, screenNumber);
  QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
  if (xcb_get_geometry_reply_t* g =
          xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr)) {
    root.setSize({g->width, g->height});  // the current size, after any change
    std::free(g);
  }
  return root;
}

}  // namespace

QRect desktopInDevicePixels() {
  const QRect root = x11Root();
  if (!root.isEmpty()) return root;
  // Elsewhere the screens' union. The toolkit keeps each screen's top-left
  // corner where the windowing system has it and divides only its size.
  QRect all;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const double ratio = s->devicePixelRatio();
    all |= QRect(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * ratio)),
                                    static_cast<int>(std::lround(g.height() * ratio))));
  }
  return all;
}

}  // namespace tovrik
