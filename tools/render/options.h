#pragma once
// The command line of tovrik-render.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tovrik::render {

inline constexpr int kMinSide = 64;
inline constexpr int kMaxSide = 8192;
inline constexpr std::uint32_t kDefaultSeed = 1;
inline constexpr long kDefaultFrames = 100;

struct Options {
  int width = 1920;
  int height = 1080;
  std::uint32_t seed = kDefaultSeed;
  long frames = kDefaultFrames;
  std::string settingsPath;            // empty: start from the first-run parameter set
  std::optional<std::int32_t> picker;  // palette value of the picker's choice; 0 is "Авто"
  std::vector<std::pair<std::string, long long>> sets;  // --set NAME=VALUE, in order
  std::string tracePath;                                // empty: no trace; "-": standard output
  std::string pngDir;                                   // empty: no pictures
  long every = 1;
};

struct HelpRequested {};
struct UsageError {
  std::string message;
};

using ParseResult = std::variant<Options, HelpRequested, UsageError>;

// Reads the arguments after the program name. Names given to --set are only
// split off here; whether they name a parameter is checked when they are
// applied, and the settings file is read then too.
ParseResult parseOptions(const std::vector<std::string>& args);

std::string usageText();

}  // namespace tovrik::render
