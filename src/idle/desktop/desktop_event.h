#pragma once
// What a desktop does by itself once the session has been idle for its own
// delay: blank the screen, lock it, start its own screensaver.

#include <string>

namespace tovrik {

struct DesktopEvent {
  std::string desktop;  // "GNOME", "KDE Plasma", ...
  std::string action;   // what it does, as in "GNOME blanks the screen"
  int seconds = 0;      // idle seconds before it does; 0: it never does
  std::string where;    // where its user changes that delay
  std::string then;     // what it does next, as in " and locks it at once"; may be empty
  std::string note;     // how its delay is known where not read, as in "GNOME's settings could not be
                        // read, so its defaults are assumed"; may be empty
};

}  // namespace tovrik
