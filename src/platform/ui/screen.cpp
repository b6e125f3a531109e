/*
 * Measures a desktop rectangle in pixels and turns its height into twips using the primary
 * screen's logical DPI.
 */
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tovrik::ui {

ScreenInfo desktopScreen(const QRect& area) {
  ScreenInfo info;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return info;
  info.widthPixels = area.width();
  info.heightPixels = area.height();
  const double dpi = screen->logicalDotsPerInchY();
  // At 96 dpi this is 15 twips per pixel, so 1080 pixels become 16200 twips.
  info.twipsPerPixelY = static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
  info.heightTwips = static_cast<float>(info.heightPixels) * info.twipsPerPixelY;
  return info;
}

}  // namespace tovrik::ui
