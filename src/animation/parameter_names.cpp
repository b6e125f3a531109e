/*
 * Pairs each parameter's text name with a pointer to its member, so tools can read and set
 * parameters by name. Both functions walk the same table, and std::visit picks the code for the
 * member's actual width. A parameter without a row can be neither reported nor set.
 */
#include "animation/parameter_names.h"

#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>

namespace tovrik {

namespace {

enum class Kind { Number, Flag };

struct Entry {
  std::string_view name;
  std::variant<std::uint8_t Parameters::*, std::int16_t Parameters::*, std::int32_t Parameters::*>
      member;
  Kind kind = Kind::Number;
};

// Row order is the order in which forEachParameter reports. A row without a third value is a
// Number.
const Entry kEntries[] = {
    {"kol", &Parameters::kol},
    {"ddx", &Parameters::ddx},
    {"ddy", &Parameters::ddy},
    {"size", &Parameters::size},
    {"fill", &Parameters::fill, Kind::Flag},
    {"dd", &Parameters::dd},
    {"ramka", &Parameters::ramka, Kind::Flag},
    {"fw", &Parameters::fw},
    {"Color", &Parameters::Color},
    {"dt", &Parameters::dt},
    {"dt1", &Parameters::dt1},
    {"rotate", &Parameters::rotate, Kind::Flag},
    {"ob", &Parameters::ob},
    {"lw", &Parameters::lw},
    {"lw1", &Parameters::lw1},
    {"lw2", &Parameters::lw2},
    {"lh", &Parameters::lh},
    {"la", &Parameters::la},
    {"la1", &Parameters::la1},
    {"lws", &Parameters::lws},
    {"lk", &Parameters::lk},
    {"r", &Parameters::r},
    {"dgt", &Parameters::dgt},
    {"cf1", &Parameters::cf1},
};

}  // namespace

void forEachParameter(const Parameters& p,
                      const std::function<void(std::string_view, long long)>& visit) {
  // Widening to long long gives visit one type for all widths.
  for (const Entry& e : kEntries)
    std::visit([&](auto member) { visit(e.name, static_cast<long long>(p.*member)); }, e.member);
}

std::optional<std::string_view> setParameter(Parameters& p, std::string_view name,
                                             long long value) {
  for (const Entry& e : kEntries) {
    if (e.name != name) continue;
    // Flags are stored in 16 bits, so the range check below would let 5 through.
    if (e.kind == Kind::Flag && value != -1 && value != 0) return "a flag takes -1 or 0";
    return std::visit(
        [&](auto member) -> std::optional<std::string_view> {
          using T = std::remove_reference_t<decltype(p.*member)>;
          // Compared before the cast narrows anything: for an 8-bit member 256 is refused, where
          // the cast alone would store 0.
          if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            return "value outside the parameter's range";
          p.*member = static_cast<T>(value);
          return std::nullopt;
        },
        e.member);
  }
  return "unknown parameter";
}

}  // namespace tovrik
