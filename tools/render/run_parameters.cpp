#include "run_parameters.h"

#include "animation/parameter_names.h"

namespace tovrik::render {

Parameters startingParameters(const Options&) {
  return kFirstRunParameters;
}

std::optional<std::string> applySets(Parameters& p, const Options& options) {
  for (const auto& [name, value] : options.sets) {
    if (auto error = setParameter(p, name, value))
      return "--set '" + name + "=" + std::to_string(value) + "': " + std::string(*error);
  }
  return std::nullopt;
}

}  // namespace tovrik::render
