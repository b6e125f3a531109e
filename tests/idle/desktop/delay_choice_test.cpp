// The saver's delay chosen beside the desktop's, and the line that tells it.

#include "idle/desktop/delay_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tovrik {
namespace {

// Runs chooseDelay over a table of cases and compares both the seconds it picks and the whole line
// it writes, so a changed word or comma fails here too. Two small builders supply the fixed texts
// of a GNOME and a KDE event, and a case varies the seconds, the clause that follows and the note.
// Where no delay is given, the expected one is worked out from the earliest event; where one is
// given, it is kept as it is and the line serves only to warn that an event comes first or at the
// same moment.
DesktopEvent gnome(int seconds, std::string then = "", std::string note = "") {
  return {"GNOME", "blanks the screen", seconds, "Settings, Power, Screen Blank", std::move(then), std::move(note)};
}
// Its verb differs from GNOME's, so the cases that use it show that the line takes its words from
// the event.
DesktopEvent kde(int seconds) {
  return {"KDE Plasma", "locks the screen", seconds, "System Settings, Screen Locking", "", ""};
}
// Goes in as an event's note and is expected back word for word after a semicolon at the end of
// the line.
const std::string kAssumed = "GNOME's settings could not be read, so its defaults are assumed";

// With given at nullopt the delay is to be chosen; an empty line means that there is nothing to
// tell. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must not occur twice.
struct ChoiceCase {
  const char* name;
  std::optional<int> given;
  std::vector<DesktopEvent> events;
  int seconds;
  std::string line;
};

class DelayChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DelayChoiceTable, ChoosesAndTells) {
  const DelayChoice choice = chooseDelay(GetParam().given, GetParam().events);
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

const std::string kStarts = "the saver starts after ";

// The cases sit on the edges of the rule. An event after 361 would allow 301, so the cap of 300
// holds; after 360 the minute's lead gives exactly 300 and the wording changes. At 120 the lead
// and the half agree on 60; at 119 the half is taken and rounded down to 59. Half of 1 would round
// to 0, so 1 is expected, with "second" in the singular. An event at 0 never comes and is passed
// over when another has a time: of 600, 0 and 180 the last counts, giving 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayChoiceTable,
    ::testing::Values(
        ChoiceCase{"no_desktop", std::nullopt, {}, 300, kStarts + "300 idle seconds"},
        ChoiceCase{"far", std::nullopt, {gnome(600)}, 300,
                   kStarts + "300 idle seconds, before GNOME blanks the screen after 600"},
        ChoiceCase{"just_beyond_reach", std::nullopt, {gnome(361)}, 300,
                   kStarts + "300 idle seconds, before GNOME blanks the screen after 361"},
        ChoiceCase{"at_reach", std::nullopt, {gnome(360)}, 300,
                   kStarts + "300 idle seconds, a minute before GNOME blanks the screen after 360"},
        ChoiceCase{"same_as_default", std::nullopt, {gnome(300, " and locks it at once")}, 240,
                   kStarts + "240 idle seconds, a minute before GNOME blanks the screen after 300 and locks it at once"},
        ChoiceCase{"two_minutes", std::nullopt, {gnome(120)}, 60,
                   kStarts + "60 idle seconds, a minute before GNOME blanks the screen after 120"},
        ChoiceCase{"under_two_minutes", std::nullopt, {gnome(119)}, 59,
                   kStarts + "59 idle seconds, half of the 119 after which GNOME blanks the screen"},
        ChoiceCase{"seconds", std::nullopt, {gnome(8)}, 4,
                   kStarts + "4 idle seconds, half of the 8 after which GNOME blanks the screen"},
        ChoiceCase{"one_second", std::nullopt, {gnome(1)}, 1,
                   kStarts + "1 idle second, half of the 1 after which GNOME blanks the screen"},
        ChoiceCase{"never", std::nullopt, {gnome(0)}, 300, kStarts + "300 idle seconds: GNOME never blanks the screen"},
        ChoiceCase{"the_first_of_two", std::nullopt, {kde(600), gnome(0), gnome(180)}, 120,
                   kStarts + "120 idle seconds, a minute before GNOME blanks the screen after 180"},
        ChoiceCase{"given_before", 200, {gnome(300)}, 200, ""},
        ChoiceCase{"given_no_desktop", 200, {}, 200, ""},
        ChoiceCase{"given_never", 900, {gnome(0)}, 900, ""},
        ChoiceCase{"given_equal", 300, {gnome(300, " and locks it at once")}, 300,
                   "GNOME blanks the screen after 300 idle seconds, the moment the saver's 300 end: the saver will "
                   "not be seen (Settings, Power, Screen Blank)"},
        ChoiceCase{"given_beyond", 600, {kde(300)}, 600,
                   "KDE Plasma locks the screen after 300 idle seconds, before the saver's 600: the saver will not "
                   "be seen (System Settings, Screen Locking)"},
        // A desktop's delay assumed, not read, is told after the line, whichever desktop comes first.
        ChoiceCase{"assumed", std::nullopt, {gnome(300, " and locks it at once", kAssumed)}, 240,
                   kStarts + "240 idle seconds, a minute before GNOME blanks the screen after 300 and locks it at "
                             "once; " + kAssumed},
        ChoiceCase{"assumed_of_a_later_desktop", std::nullopt, {gnome(300, "", kAssumed), kde(120)}, 60,
                   kStarts + "60 idle seconds, a minute before KDE Plasma locks the screen after 120; " + kAssumed},
        ChoiceCase{"given_before_assumed", 200, {gnome(300, "", kAssumed)}, 200, ""},
        ChoiceCase{"given_beyond_assumed", 600, {gnome(300, "", kAssumed)}, 600,
                   "GNOME blanks the screen after 300 idle seconds, before the saver's 600: the saver will not be "
                   "seen (Settings, Power, Screen Blank); " + kAssumed}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
