#pragma once
// Ending the process at once, from anywhere: no further handler runs and
// nothing is saved.

#include <string>

namespace tovrik {

// Ends the process at once with status 0.
[[noreturn]] void endProgramNow();

// Ends the process at once with status 1 after one line "tovrik: MESSAGE" on
// standard error.
[[noreturn]] void endProgramWithError(const std::string& message);

}  // namespace tovrik
