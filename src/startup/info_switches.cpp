/*
 * Answers the help and version switches with plain text on the given stream, and reports through
 * its result whether it did. The caller can therefore end early on true and go on with normal
 * startup on false.
 */
#include "startup/info_switches.h"

#include <string_view>

// The project's version, given by CMakeLists.txt; builds of these sources
// made elsewhere (the fuzz targets) have none.
#ifndef TOVRIK_VERSION
#define TOVRIK_VERSION "(unknown version)"
#endif

namespace tovrik {

namespace {

constexpr std::string_view kUsage =
    "Usage: tovrik [/s | /c]\n"
    "A screen saver: coloured circles move over a black screen.\n"
    "\n"
    "  (none), /c     shows the settings dialog\n"
    "  /s             runs the screen saver; a click or a key press ends it\n"
    "  --help, -h     shows this text\n"
    "  --version      shows the version\n"
    "Any other switch (/p 123, /a, ...) ends the program at once.\n"
    "\n"
    "The settings are kept in $XDG_CONFIG_HOME/tovrik/tovrik.ini\n"
    "(~/.config/tovrik/tovrik.ini when XDG_CONFIG_HOME is not set).\n"
    "\n"
    "With /s and XSCREENSAVER_WINDOW naming a window, the saver draws into that\n"
    "window; a window smaller than its monitor is a preview pane and shows the\n"
    "animation scaled down.\n"
    "\n"
    "See \"man tovrik\" for more.\n";

}  // namespace

bool printInfoSwitch(int argc, const char* const* argv, std::FILE* out) {
  // The switch has to be the sole argument: "--help /s" has an argc of 3 and is left to the
  // caller.
  if (argc != 2) return false;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    std::fwrite(kUsage.data(), 1, kUsage.size(), out);
  } else if (arg == "--version") {
    // The version is joined to its neighbours as adjacent literals, so the macro must expand to a
    // string literal.
    std::fputs("tovrik " TOVRIK_VERSION "\n", out);
  } else {
    return false;
  }
  // Pushes the text out of the stream's buffer before the caller acts on the result.
  std::fflush(out);
  return true;
}

}  // namespace tovrik
