/*
 * Prefers the X root window's size, and falls back to the toolkit's screens when that size is
 * missing or not positive.
 */
#include "startup/desktop_area.h"

#include "platform/qt/desktop.h"
#include "platform/x11/root_size.h"

namespace tovrik {

QRect desktopInDevicePixels() {
  if (const std::optional<ScreenSize> root = rootSizeOf(toolkitXConnection()))
    if (root->width > 0 && root->height > 0) return QRect(0, 0, root->width, root->height);
  return toolkitScreensInDevicePixels();
}

}  // namespace tovrik
