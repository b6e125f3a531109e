#pragma once
// The parameters by name, for tools that set and print them.

#include <functional>
#include <optional>
#include <string_view>

#include "animation/parameters.h"

namespace tovrik {

// Every parameter's name, in declaration order.
void forEachParameter(const Parameters& p,
                      const std::function<void(std::string_view name, long long value)>& visit);

// Sets the parameter `name` to `value`. Fails (returns an error text) for an
// unknown name or a value outside the parameter's width; a flag takes -1 or 0.
std::optional<std::string_view> setParameter(Parameters& p, std::string_view name, long long value);

}  // namespace tovrik
