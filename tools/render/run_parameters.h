#pragma once
// The animation parameters and the colour picker's choice a rendering run uses.

#include <cstdint>
#include <optional>
#include <string>

#include "animation/parameters.h"
#include "options.h"

namespace tovrik::render {

struct RunSetup {
  Parameters parameters = kFirstRunParameters;
  std::int32_t picker = 0;  // palette value; 0 is "Авто"
};

// The run's starting point: the settings file of --settings read through the
// dialog's start-up, or the first-run set. On failure returns the error.
std::optional<std::string> startingSetup(const Options& options, RunSetup& out);

// Applies the --set overrides in order and --picker; on a bad name or value
// returns the error.
std::optional<std::string> applyOverrides(const Options& options, RunSetup& setup);

}  // namespace tovrik::render
