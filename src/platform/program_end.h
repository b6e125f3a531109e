#pragma once
// Ending the process at once, from anywhere: no further handler runs and
// nothing is saved.

#include <string>

namespace tovrik {

// A write to a connection whose other end is gone (a display or compositor
// lost) then fails with EPIPE instead of ending the process by SIGPIPE, so
// that the connection's own check ends it with one line and status 1. For the
// whole process; call first thing.
void ignoreBrokenPipes();

// Ends the process at once with status 0.
[[noreturn]] void endProgramNow();

// Ends the process at once with status 1 after one line "PROGRAM: MESSAGE" on
// standard error.
[[noreturn]] void endProgramWithError(const std::string& message);

}  // namespace tovrik
