#pragma once
// The whole desktop in device pixels, whatever scale factor the toolkit
// applies to its own windows.

#include <QRect>

namespace tovrik {

// The bounding rectangle of all monitors: on X11 the root window.
QRect desktopInDevicePixels();

}  // namespace tovrik
