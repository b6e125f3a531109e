#pragma once
// Where "/s" shows the animation, decided in this one place: on X11 through a
// connection of our own, in the window a saver host named or in a window of
// our own; in a Wayland session through a Wayland connection of our own, on
// every output (or, where no compositor takes the connection and an X server
// is named, in a window of our own on X11); elsewhere in a toolkit window.
// The saver of its own window on X11 and the Wayland one cover the whole
// display, and one at a time does (see platform/saver_mark.h): where another
// covers it already, the program ends at once with status 0, showing nothing.

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/surface_output.h"

namespace tovrik {

enum class SaverPath { X11HostWindow, X11OwnWindow, Wayland, Toolkit };

// What the environment says about the display.
struct DisplayEnvironment {
  std::string qpaPlatform;     // QT_QPA_PLATFORM
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  bool hostWindowSet = false;  // XSCREENSAVER_WINDOW is set
  std::string hostWindow;      // its value
  std::string runtimeDir;      // XDG_RUNTIME_DIR, where the saver's mark lies
};

DisplayEnvironment readDisplayEnvironment();

// A saver host's window wins; then a Wayland session (WAYLAND_DISPLAY set or
// QT_QPA_PLATFORM naming a Wayland platform: wayland, wayland-egl, ...), even
// with an X server at DISPLAY too; then X11.
// QT_QPA_PLATFORM=xcb forces X11, and another platform the toolkit.
SaverPath chooseSaverPath(const DisplayEnvironment& env);

// Where the Wayland path finds no compositor: a window of our own on X11 when
// the session's Wayland was only inferred from WAYLAND_DISPLAY (a stale value
// left by a remote login or a terminal multiplexer) and DISPLAY names an X
// server, as the dialog falls back to it too; none (the program ends) when
// QT_QPA_PLATFORM asked for Wayland or no X server is named.
std::optional<SaverPath> pathWithoutCompositor(const DisplayEnvironment& env);

// True where the session is Wayland's and the toolkit was left to choose: the
// dialog then asks for the toolkit's Wayland platform first.
bool dialogPrefersWayland(const DisplayEnvironment& env);

// True where the path draws without the toolkit, which then runs offscreen so
// that no window of its own appears on the display.
bool drawsWithoutToolkit(SaverPath path);

// Opens the output of the path, when the surface is first shown; the Wayland
// path tries the compositor then and takes pathWithoutCompositor's where none
// answers. The own window on X11 and the Wayland path first take the mark of
// their display (the X display's, or the compositor's where one answers) and
// keep it while the program runs; another saver's mark ends the program at
// once with status 0; where no mark can be kept the saver runs without. The connections it opens are watched by the loop, which outlives
// the output; the clock is the loop's.
OutputOpener saverOutput(SaverPath path, const DisplayEnvironment& env, EventLoop& loop,
                         Clock& clock);

}  // namespace tovrik
