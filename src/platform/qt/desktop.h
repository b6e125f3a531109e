#pragma once
// The toolkit's view of the desktop: its screens in device pixels, whatever
// scale factor it applies to its own windows, and its X connection if it has one.

#include <QRect>

struct xcb_connection_t;

namespace tovrik {

// The union of the toolkit's screens. The toolkit keeps each screen's top-left
// corner where the windowing system has it and divides only its size.
QRect toolkitScreensInDevicePixels();

// The toolkit's own connection when it runs on an X display, else null.
xcb_connection_t* toolkitXConnection();

}  // namespace tovrik
