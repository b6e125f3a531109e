#pragma once
#include <string>
#include <string_view>

namespace tovrik {

// The two-character switch of a command line: lower-cased, trimmed of spaces,
// two spaces appended, the first two characters taken.
std::string FormSwitch(std::string_view commandLine);

}  // namespace tovrik
