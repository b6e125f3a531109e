#pragma once
// The animation parameters a rendering run uses.

#include <optional>
#include <string>

#include "animation/parameters.h"
#include "options.h"

namespace tovrik::render {

// The parameters the run starts from, before any --set applies.
Parameters startingParameters(const Options& options);

// Applies the --set overrides in order; on a bad name or value returns the error.
std::optional<std::string> applySets(Parameters& p, const Options& options);

}  // namespace tovrik::render
