/*
 * Closes the X connection, which the link owns from construction on.
 */
#include "idle/launcher/x11_link.h"

#include <xcb/xcb.h>

namespace tovrik {

X11Link::~X11Link() {
  xcb_disconnect(connection);
}

}  // namespace tovrik
