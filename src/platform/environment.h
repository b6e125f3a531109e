#pragma once
// The program's environment variables, read in one place.

#include <string>

namespace tovrik {

// The variable's value; empty when it is not set.
std::string environmentValue(const char* name);
// Whether the variable is set, even to nothing.
bool environmentIsSet(const char* name);
// Whether the variable is set to a whole number that is 1: "1", and also with
// blanks around it, a "+" before it, or written in octal ("01"), hexadecimal
// ("0x1") or binary ("0b1"); at most thirteen characters in all.
bool environmentFlag(const char* name);

}  // namespace tovrik
