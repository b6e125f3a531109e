// tovrik-idle's command line.

#include "idle/launcher/idle_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrik {
namespace {

using Action = IdleCommand::Action;

struct GoodCase {
  // Ends up as the test name's suffix, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> args;
  Action action;
  // Compared for every action, even those that refuse --delay; without the option it is expected
  // to be 300.
  int delaySeconds;
  bool delayGiven = false;  // by --delay, not the default
};

// The case by its name, in test names and failure messages.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

// Reads the arguments and compares all three fields of the result, so a case also pins down what
// an option must leave alone.
TEST_P(GoodCommandLine, IsRead) {
  const auto parsed = parseIdleCommand(GetParam().args);
  // The parser gives either a command or a line of error text. The text after << is evaluated only
  // on failure, when the string is what the variant holds, and the ASSERT returns before the
  // std::get below could throw.
  ASSERT_TRUE(std::holds_alternative<IdleCommand>(parsed)) << std::get<std::string>(parsed);
  const IdleCommand command = std::get<IdleCommand>(parsed);
  EXPECT_EQ(command.action, GetParam().action);
  EXPECT_EQ(command.delaySeconds, GetParam().delaySeconds);
  // Tells a typed 300 from the default 300: "zero_padded_long" expects true where "nothing"
  // expects false, with the same number of seconds.
  EXPECT_EQ(command.delayGiven, GetParam().delayGiven);
}

// The limit is on the value, not on the count of digits: "0032767" is read as 32767 and
// "0000000001" as 1, so a length check alone would turn away good input. Both ends of the range, 1
// and 32767, are accepted. --delay may stand before or after --enable, and --enable without it
// keeps 300 with delayGiven false.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodCommandLine,
    ::testing::Values(GoodCase{.name = "nothing", .args = {}, .action = Action::Run, .delaySeconds = 300},
                      GoodCase{.name = "delay", .args = {"--delay", "42"}, .action = Action::Run, .delaySeconds = 42, .delayGiven = true},
                      GoodCase{.name = "delay_with_equals", .args = {"--delay=7"}, .action = Action::Run, .delaySeconds = 7, .delayGiven = true},
                      GoodCase{.name = "least", .args = {"--delay", "1"}, .action = Action::Run, .delaySeconds = 1, .delayGiven = true},
                      GoodCase{.name = "most", .args = {"--delay", "32767"}, .action = Action::Run, .delaySeconds = 32767, .delayGiven = true},
                      GoodCase{.name = "zero_padded", .args = {"--delay", "0032767"}, .action = Action::Run, .delaySeconds = 32767, .delayGiven = true},
                      GoodCase{.name = "zero_padded_to_ten_digits", .args = {"--delay", "0000000001"},
                               .action = Action::Run, .delaySeconds = 1, .delayGiven = true},
                      GoodCase{.name = "zero_padded_long", .args = {"--delay=000000000000000000000300"},
                               .action = Action::Run, .delaySeconds = 300, .delayGiven = true},
                      GoodCase{.name = "enable", .args = {"--enable"}, .action = Action::Enable, .delaySeconds = 300},
                      GoodCase{.name = "enable_delay_after", .args = {"--enable", "--delay", "60"},
                               .action = Action::Enable, .delaySeconds = 60, .delayGiven = true},
                      GoodCase{.name = "enable_delay_before", .args = {"--delay=60", "--enable"},
                               .action = Action::Enable, .delaySeconds = 60, .delayGiven = true},
                      GoodCase{.name = "disable", .args = {"--disable"}, .action = Action::Disable, .delaySeconds = 300},
                      GoodCase{.name = "activate", .args = {"--activate"}, .action = Action::Activate, .delaySeconds = 300},
                      GoodCase{.name = "deactivate", .args = {"--deactivate"}, .action = Action::Deactivate, .delaySeconds = 300},
                      GoodCase{.name = "help", .args = {"--help"}, .action = Action::Help, .delaySeconds = 300},
                      GoodCase{.name = "help_short", .args = {"-h"}, .action = Action::Help, .delaySeconds = 300},
                      GoodCase{.name = "version", .args = {"--version"}, .action = Action::Version, .delaySeconds = 300}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  // Matched as a substring, so the rest of the wording can change without breaking the case.
  const char* says;  // a part of the one line that tells what is wrong
};

// The case by its name, in test names and failure messages.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

// Each case must yield the string side of the result; a command with a corrected or default delay
// would fail at the ASSERT.
TEST_P(BadCommandLine, IsRefusedWithALineSayingWhy) {
  const auto parsed = parseIdleCommand(GetParam().args);
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  // Refers into parsed, which lives to the end of the test.
  const std::string& line = std::get<std::string>(parsed);
  EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
  // The message has to stay on one line, whatever argument it quotes.
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// The delay cases sit just outside the range, at 0 and 32768, also with leading zeros, and the
// message quotes the argument as typed: "0000032768" keeps its zeros. The twenty nines don't fit
// in 64 bits, so they must be refused rather than wrap round to some number in range. "-5" is
// taken as the delay's value, not as another option. "--delay=" has a value that is empty, while a
// bare "--delay" at the end has none and gets another message. Where two options clash, the order
// doesn't matter: "--delay=5 --deactivate" is refused like "--activate --delay 5", and both name
// --delay.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(BadCase{.name = "zero", .args = {"--delay", "0"}, .says = "not \"0\""},
                      BadCase{.name = "zeros", .args = {"--delay", "0000000000"}, .says = "not \"0000000000\""},
                      BadCase{.name = "zero_padded_too_long", .args = {"--delay", "0000032768"}, .says = "not \"0000032768\""},
                      BadCase{.name = "too_long", .args = {"--delay", "32768"}, .says = "not \"32768\""},
                      BadCase{.name = "huge", .args = {"--delay", "99999999999999999999"}, .says = "from 1 to 32767"},
                      BadCase{.name = "negative", .args = {"--delay", "-5"}, .says = "not \"-5\""},
                      BadCase{.name = "fraction", .args = {"--delay", "2.5"}, .says = "not \"2.5\""},
                      BadCase{.name = "words", .args = {"--delay", "five"}, .says = "not \"five\""},
                      BadCase{.name = "empty", .args = {"--delay="}, .says = "not \"\""},
                      BadCase{.name = "signed", .args = {"--delay", "+5"}, .says = "not \"+5\""},
                      BadCase{.name = "missing", .args = {"--delay"}, .says = "needs a number"},
                      BadCase{.name = "unknown", .args = {"/s"}, .says = "unknown argument \"/s\""},
                      BadCase{.name = "two_actions", .args = {"--enable", "--disable"}, .says = "--disable"},
                      BadCase{.name = "delay_with_disable", .args = {"--disable", "--delay", "5"}, .says = "--delay"},
                      BadCase{.name = "delay_with_help", .args = {"--help", "--delay", "5"}, .says = "--delay"},
                      BadCase{.name = "activate_and_deactivate", .args = {"--activate", "--deactivate"}, .says = "--deactivate"},
                      BadCase{.name = "activate_with_enable", .args = {"--enable", "--activate"}, .says = "--activate"},
                      BadCase{.name = "delay_with_activate", .args = {"--activate", "--delay", "5"}, .says = "--delay"},
                      BadCase{.name = "delay_with_deactivate", .args = {"--delay=5", "--deactivate"}, .says = "--delay"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
