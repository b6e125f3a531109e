#pragma once
// The whole desktop in device pixels, as the dialog's fit tests see it: on X11
// the root window (so every monitor, at its true size whatever the toolkit's
// scale), elsewhere the union of the toolkit's screens.

#include <QRect>

namespace tovrik {

// Requires a running application.
QRect desktopInDevicePixels();

}  // namespace tovrik
