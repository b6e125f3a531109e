#pragma once
// The X screen that a display name's screen number picks, for every
// connection alike: the last one where the number is past them.

#include <xcb/xcb.h>

namespace tovrik {

inline xcb_screen_t* xScreenNumbered(xcb_connection_t* connection, int number) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int n = 0; it.rem > 1 && n < number; ++n) xcb_screen_next(&it);
  return it.data;
}

}  // namespace tovrik
