// --help and --version: exactly one of these arguments prints and ends the
// program; every other command line goes on to the switch dispatch untouched.
#include "startup/info_switches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tovrik {
namespace {

// What one call left behind: the returned flag and all the text written. Both are kept because a
// command line that is not handled must also print nothing.
struct Outcome {
  bool handled;
  std::string printed;
};

// Calls printInfoSwitch as main would, with the program name put in front as argument 0, so the
// cases list only what a user types and an empty list gives a count of 1. The vector is taken by
// value since it is changed here.
Outcome run(std::vector<const char*> args) {
  args.insert(args.begin(), "tovrik");
  char* buffer = nullptr;
  std::size_t size = 0;
  // The stream collects the output in memory that it allocates itself; buffer and size are settled
  // only once the stream is closed or flushed, so the close must come before they are read.
  std::FILE* out = open_memstream(&buffer, &size);
  const bool handled = printInfoSwitch(static_cast<int>(args.size()), args.data(), out);
  std::fclose(out);
  // Copied by length before the stream's memory is freed, which is left to the caller.
  Outcome o{handled, std::string(buffer, size)};
  std::free(buffer);
  return o;
}

TEST(InfoSwitches, HelpNamesTheSwitchesTheSettingsFileAndTheManualPage) {
  for (const char* arg : {"--help", "-h"}) {
    const Outcome o = run({arg});
    EXPECT_TRUE(o.handled) << arg;
    for (const char* part : {"Usage: tovrik", "/s", "/c", "$XDG_CONFIG_HOME/tovrik/tovrik.ini",
                             "XSCREENSAVER_WINDOW", "man tovrik"})
      EXPECT_NE(o.printed.find(part), std::string::npos) << arg << " lacks " << part;
  }
}

TEST(InfoSwitches, VersionIsOneLineWithTheProgramName) {
  const Outcome o = run({"--version"});
  EXPECT_TRUE(o.handled);
  // "tovrik " is 7 characters and the newline one more, so over 8 means that some version text
  // stands between them. It also keeps size() - 1 below from wrapping on an empty string.
  ASSERT_GT(o.printed.size(), 8u);
  EXPECT_EQ(o.printed.rfind("tovrik ", 0), 0u) << o.printed;
  // The first newline being the last character proves a single, ended line; with no newline, find
  // gives npos and the check fails.
  EXPECT_EQ(o.printed.find('\n'), o.printed.size() - 1) << o.printed;
}

// Near misses: other case, blanks around the switch, one dash too few, a longer word. A valid
// switch with a second argument is refused too, even when both are valid.
TEST(InfoSwitches, AnyOtherCommandLinePrintsNothing) {
  const std::vector<std::vector<const char*>> cases = {{},
                                                       {"/s"},
                                                       {"/c"},
                                                       {"/p", "123"},
                                                       {"--HELP"},
                                                       {" --help"},
                                                       {"--help "},
                                                       {"-help"},
                                                       {"--versions"},
                                                       {"--help", "x"},
                                                       {"/s", "--help"},
                                                       {"--version", "--help"}};
  for (const auto& args : cases) {
    const Outcome o = run(args);
    // Quotes around each argument make the blanks in " --help" and "--help " visible in a failure
    // message.
    std::string shown;
    for (const char* a : args) shown += std::string("'") + a + "' ";
    EXPECT_FALSE(o.handled) << shown;
    EXPECT_EQ(o.printed, "") << shown;
  }
}

}  // namespace
}  // namespace tovrik
