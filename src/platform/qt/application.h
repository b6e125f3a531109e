#pragma once
// Process-level services of the program: whether a display can be opened,
// turning the toolkit's fatal errors into one line and exit status 1, and
// ending the program at once.

#include <string>

namespace tovrik {

// False when neither an X display nor a Wayland display is named (and no other
// windowing platform is chosen).
bool displayNamed();

// True when the program is to show itself on an X display: one is named, and
// no other windowing platform is chosen.
bool x11Named();

// Runs the toolkit without a windowing system, for a run that shows nothing
// through it (the saver draws through an X connection of its own). Call before
// the application object is created.
void useOffscreenToolkit();

// Makes a fatal toolkit error (such as a display that cannot be opened) print
// one line and exit with status 1, instead of aborting.
void installFatalErrorHandler();

// Chooses the toolkit's own event dispatcher instead of the desktop's main-loop
// library for this run: the animation pumps events twice a frame, and the
// lighter dispatcher costs much less per pump. Call before the application
// object is created.
void useLightEventLoop();

// Ends the process at once with status 0: no further handler runs.
[[noreturn]] void endProgramNow();

// Ends the process at once with status 1 after one line "tovrik: MESSAGE" on
// standard error; nothing is saved.
[[noreturn]] void endProgramWithError(const std::string& message);

}  // namespace tovrik
