/*
 * Reads screen geometry and the native X connection from the running QGuiApplication.
 */
#include "platform/qt/desktop.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tovrik {

QRect toolkitScreensInDevicePixels() {
  QRect all;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const double ratio = s->devicePixelRatio();
    // Only the size is scaled: 1280x720 at ratio 1.5 gives 1920x1080. Without screens the union
    // stays null.
    all |= QRect(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * ratio)),
                                    static_cast<int>(std::lround(g.height() * ratio))));
  }
  return all;
}

xcb_connection_t* toolkitXConnection() {
  // qGuiApp is null until the application object exists.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace tovrik
