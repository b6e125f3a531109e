#include "platform/qt/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/qt/x_display.h"

namespace tovrik {

QRect desktopInDevicePixels() {
  if (const auto x = toolkitXDisplay()) return {0, 0, x->width, x->height};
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
