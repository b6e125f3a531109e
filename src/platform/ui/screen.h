#pragma once
// The whole screen, as the dialog's fit tests and the animation see it: the
// bounding rectangle of all monitors, in device pixels.

#include <QRect>

namespace tovrik::ui {

struct ScreenInfo {
  int widthPixels = 0;
  int heightPixels = 0;
  float heightTwips = 0;      // height in twips
  float twipsPerPixelY = 15;  // vertical twips per pixel
};

// The desktop the animation's own window covers, given in device pixels, with
// the primary screen's twips (requires a running application).
ScreenInfo desktopScreen(const QRect& area);

}  // namespace tovrik::ui
