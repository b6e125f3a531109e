/*
 * Builds a run's setup in two steps that must keep their order: startingSetup replaces the whole
 * setup, and applyOverrides then changes single values in it.
 */
#include "run_parameters.h"

#include "animation/parameter_names.h"
#include "settings_source.h"

namespace tovrik::render {

std::optional<std::string> startingSetup(const Options& options, RunSetup& out) {
  // Drops anything that an earlier applyOverrides call left in the setup.
  out = RunSetup{};
  if (options.settingsPath.empty()) return std::nullopt;
  std::string error;
  if (!ParametersFromSettings(options.settingsPath, out.parameters, out.picker, error))
    return "--settings: " + error;
  return std::nullopt;
}

std::optional<std::string> applyOverrides(const Options& options, RunSetup& setup) {
  for (const auto& [name, value] : options.sets) {
    if (auto error = setParameter(setup.parameters, name, value))
      return "--set '" + name + "=" + std::to_string(value) + "': " + std::string(*error);
  }
  // Without --picker the starting colour stays.
  if (options.picker) setup.picker = *options.picker;
  return std::nullopt;
}

}  // namespace tovrik::render
