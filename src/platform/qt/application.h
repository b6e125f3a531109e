#pragma once
// Process-level services of the program: whether a display can be opened,
// and turning the toolkit's fatal errors into one line and exit status 1.

#include <string>

#include "platform/program_end.h"

namespace tovrik {

// False when neither an X display nor a Wayland display is named (and no other
// windowing platform is chosen).
bool displayNamed();

// Runs the toolkit without a windowing system, for a run that shows nothing
// through it (the saver draws through an X or Wayland connection of its own).
// Call before the application object is created.
void useOffscreenToolkit();

// Asks the toolkit for its Wayland platform, and for X11 where that fails, so
// that the dialog runs natively in a Wayland session. Call before the
// application object is created.
void preferWaylandToolkit();

// Makes a fatal toolkit error (such as a display that cannot be opened) print
// one line and exit with status 1, instead of aborting.
void installFatalErrorHandler();

// Chooses the toolkit's own event dispatcher instead of the desktop's main-loop
// library for this run: the animation pumps events twice a frame, and the
// lighter dispatcher costs much less per pump. Call before the application
// object is created.
void useLightEventLoop();

}  // namespace tovrik
