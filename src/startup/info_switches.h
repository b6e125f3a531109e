#pragma once
#include <cstdio>

namespace tovrik {

// A command line of exactly "--help" (or "-h") or "--version" prints the usage
// or the version to `out` and returns true; the program then ends with status 0
// without a display, a window or a settings file. Any other command line
// returns false and prints nothing.
bool printInfoSwitch(int argc, const char* const* argv, std::FILE* out);

}  // namespace tovrik
