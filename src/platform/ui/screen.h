#pragma once
// The whole screen, as the dialog's fit tests and the animation see it.

namespace tovrik::ui {

struct ScreenInfo {
  int widthPixels = 0;
  int heightPixels = 0;
  float heightTwips = 0;      // height in twips
  float twipsPerPixelY = 15;  // vertical twips per pixel
};

// The primary screen (requires a running application).
ScreenInfo primaryScreen();

}  // namespace tovrik::ui
