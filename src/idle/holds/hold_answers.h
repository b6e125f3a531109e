#pragma once
// Reading the answers of the programs that can hold the saver off.

#include <string>

namespace tovrik {

// Whether logind's list of blocked operations ("idle:sleep:shutdown" and the
// like) names idle.
bool blockedListHasIdle(const std::string& blocked);

}  // namespace tovrik
