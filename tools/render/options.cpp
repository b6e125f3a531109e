/*
 * Turns the command line into an Options value, a request for help or the first error met.
 * parseOptions goes through the arguments once, from left to right, and takes each option together
 * with the argument after it. Numbers are read as long long and narrowed after any range check,
 * and the helpers report failure as an empty optional that parseOptions turns into a message. A
 * repeated option keeps its last value, except --set, whose pairs collect in order. The help text
 * repeats limits and defaults by hand, so it must change along with them.
 */
#include "options.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace tovrik::render {

namespace {

// A whole decimal number with an optional sign and nothing else around it.
std::optional<long long> parseInteger(std::string_view text) {
  // std::from_chars accepts a leading minus but not a plus, so the plus of "+5" is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // An error code covers text without digits and values too large for long long; the end check
  // refuses "12abc", where reading stops after 12.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

// Both bounds are inclusive. The callers' narrowing casts rely on them.
std::optional<long long> parseInRange(std::string_view text, long long lo, long long hi) {
  auto v = parseInteger(text);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::string usageText() {
  return "Usage: tovrik-render [options]\n"
         "Runs the animation on an in-memory screen in virtual time (10 ms per frame)\n"
         "and writes what it did.\n"
         "\n"
         "  --size WxH          screen size in pixels, 64x64 to 8192x8192 (default 1920x1080)\n"
         "  --seed N            seed of the random generator, used for both seedings of\n"
         "                      the run, 0..4294967295 (default 1)\n"
         "  --frames N          number of frames to run (default 100, one second)\n"
         "  --settings FILE     starts from the parameters and picker colour that the\n"
         "                      settings dialog makes of an INI settings file (default:\n"
         "                      the first-run parameter set and picker colour 0)\n"
         "  --set NAME=VALUE    sets one animation parameter (repeatable, after --settings);\n"
         "                      flags take -1 or 0\n"
         "  --picker VALUE      palette value chosen in the colour picker, 0..16777215\n"
         "                      (0 is \"Авто\"); overrides the settings file's colour\n"
         "  --trace FILE        JSON Lines: a header with the parameters, then one line\n"
         "                      per frame 0..N (\"-\" writes to standard output)\n"
         "  --png DIR           writes the screen as DIR/frame-NNNNNN.png\n"
         "  --every K           with --png: every K-th frame, from frame 0 (default 1)\n"
         "  --help              shows this text\n"
         "\n"
         "Parameters: kol ddx ddy size fill dd ramka fw Color dt dt1 rotate ob lw lw1 lw2\n"
         "lh la la1 lws lk r dgt cf1.\n"
         "Bad arguments end the program with status 2.\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so later arguments are not looked at, while an error in an earlier one has
    // already been returned.
    if (arg == "--help" || arg == "-h") return HelpRequested{};
    // Each option listed here needs its own branch below, because the last else treats whatever is
    // left as --every.
    const bool takesValue = arg == "--size" || arg == "--seed" || arg == "--frames" ||
                            arg == "--set" || arg == "--picker" || arg == "--trace" ||
                            arg == "--png" || arg == "--every" || arg == "--settings";
    if (!takesValue) return UsageError{"unknown option '" + arg + "'"};
    if (i + 1 >= args.size()) return UsageError{arg + " needs a value"};
    // Takes the next argument whatever it looks like: "--trace --help" names a trace file
    // "--help".
    const std::string& value = args[++i];
    const auto bad = [&](std::string_view what) {
      return UsageError{arg + " '" + value + "': " + std::string(what)};
    };

    if (arg == "--size") {
      // Splits at the first x, so "640x480x2" leaves "480x2" for the height, which parseInteger
      // refuses.
      const auto x = value.find('x');
      if (x == std::string::npos) return bad("expected WxH");
      const auto w = parseInteger(std::string_view(value).substr(0, x));
      const auto h = parseInteger(std::string_view(value).substr(x + 1));
      if (!w || !h) return bad("expected WxH");
      if (*w < kMinSide || *h < kMinSide) return bad("the smallest size is 64x64");
      if (*w > kMaxSide || *h > kMaxSide) return bad("the largest size is 8192x8192");
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
    } else if (arg == "--seed") {
      const auto v = parseInRange(value, 0, std::numeric_limits<std::uint32_t>::max());
      if (!v) return bad("expected a whole number 0..4294967295");
      o.seed = static_cast<std::uint32_t>(*v);
    } else if (arg == "--frames") {
      // A long is sure to have only 32 bits, so this upper bound keeps the cast below exact on
      // every platform.
      const auto v = parseInRange(value, 0, std::numeric_limits<std::int32_t>::max());
      if (!v) return bad("expected a whole number 0 or more");
      o.frames = static_cast<long>(*v);
    } else if (arg == "--set") {
      const auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0) return bad("expected NAME=VALUE");
      const auto v = parseInteger(std::string_view(value).substr(eq + 1));
      if (!v) return bad("the value is not a whole number");
      // "ob=1" is stored as the pair "ob" and 1, still as long long.
      o.sets.emplace_back(value.substr(0, eq), *v);
    } else if (arg == "--picker") {
      const auto v = parseInRange(value, 0, 0xFFFFFF);
      if (!v) return bad("expected a palette value 0..16777215");
      // Setting the optional, even to 0, is what lets the choice replace the settings file's
      // colour.
      o.picker = static_cast<std::int32_t>(*v);
    } else if (arg == "--settings") {
      if (value.empty()) return bad("expected a file name");
      o.settingsPath = value;
    } else if (arg == "--trace") {
      if (value.empty()) return bad("expected a file name");
      o.tracePath = value;
    } else if (arg == "--png") {
      if (value.empty()) return bad("expected a directory");
      o.pngDir = value;
    } else {  // --every
      // Zero is refused because the frame number is later divided by this value to pick the
      // pictures.
      const auto v = parseInRange(value, 1, std::numeric_limits<std::int32_t>::max());
      if (!v) return bad("expected a whole number 1 or more");
      o.every = static_cast<long>(*v);
    }
  }
  return o;
}

}  // namespace tovrik::render
