// The desktops' delays read as the desktops keep them, through the real
// gsettings on its key-file backend and real kscreenlockerrc files, and the
// delay and line chosen from them; their changes seen while running.

#include "idle/desktop/desktop_delays.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <utility>
#include <vector>

#include "idle/desktop/delay_choice.h"
#include "idle/desktop/desktop_rig.h"

namespace tovrik {
namespace {

// Puts desktop settings in place through the DesktopRig fixture, lets DesktopDelays read them and
// hands its events to chooseDelay, so a table case checks the reading and the choice together. The
// table tests write the settings first and make DesktopDelays afterwards, without running the
// event loop. The change tests turn that round: they check the first value, alter a setting and
// run the event loop until the new value shows, counting the calls of the change callback. The
// last table checks which desktops are recognised from environment variables.
struct Setting {
  std::string schema, key, value;
};

// Serves the GNOME and the MATE table alike. An empty settings list leaves the schemas' own
// defaults in force; seconds is the saver's delay expected, not the desktop's.
struct GSettingsCase {
  const char* name;
  std::vector<Setting> settings;
  int seconds;
  std::string line;
};

// Opens the expected line in every table here, since no test in this file gives a delay of its
// own.
const std::string kStarts = "the saver starts after ";
constexpr const char* kSession = "org.gnome.desktop.session";
constexpr const char* kScreensaver = "org.gnome.desktop.screensaver";
constexpr const char* kMateSession = "org.mate.session";
constexpr const char* kMateScreensaver = "org.mate.screensaver";

// DesktopRig is a test fixture already, as TEST_F below uses it directly, so the parameter comes
// from WithParamInterface; TestWithParam would bring in a second Test base.
class GnomeDefault : public DesktopRig, public ::testing::WithParamInterface<GSettingsCase> {};

TEST_P(GnomeDefault, IsChosenFromGSettings) {
  // A setting that cannot be written ends the case here; otherwise the default would be read in
  // its place and the failure would seem to lie in the choice.
  for (const Setting& s : GetParam().settings) ASSERT_TRUE(gsettingsSet(s.schema, s.key, s.value)) << s.key;
  // The desktop is named outright instead of being looked up in the environment. Nothing runs the
  // event loop before events() is asked, so the first reading must be complete when the
  // constructor returns.
  DesktopDelays delays(SessionDesktops{.gnome = true}, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

// GNOME's idle-delay counts seconds: 180 less a minute gives 120, 90 is under two minutes and
// gives its half, 45, and 900 leaves the cap of 300. The lock shows only in the clause after the
// blanking: at once by default, 30 seconds later with that lock-delay, and absent when
// lock-enabled is false. It does not move the saver's delay.
INSTANTIATE_TEST_SUITE_P(
    Cases, GnomeDefault,
    ::testing::Values(
        GSettingsCase{"defaults", {}, 240,
                      kStarts + "240 idle seconds, a minute before GNOME blanks the screen after 300 and locks it at once"},
        GSettingsCase{"lock_later",
                      {{kSession, "idle-delay", "180"}, {kScreensaver, "lock-delay", "30"}},
                      120,
                      kStarts + "120 idle seconds, a minute before GNOME blanks the screen after 180 and locks it 30 "
                                "seconds later"},
        GSettingsCase{"no_lock",
                      {{kSession, "idle-delay", "90"}, {kScreensaver, "lock-enabled", "false"}},
                      45,
                      kStarts + "45 idle seconds, half of the 90 after which GNOME blanks the screen"},
        GSettingsCase{"far", {{kSession, "idle-delay", "900"}}, 300,
                      kStarts + "300 idle seconds, before GNOME blanks the screen after 900 and locks it at once"},
        GSettingsCase{"never", {{kSession, "idle-delay", "0"}}, 300,
                      kStarts + "300 idle seconds: GNOME never blanks the screen"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Separate from GnomeDefault although the steps are the same, because each fixture has its own
// table and names its own desktop.
class MateDefault : public DesktopRig, public ::testing::WithParamInterface<GSettingsCase> {};

TEST_P(MateDefault, IsChosenFromGSettings) {
  for (const Setting& s : GetParam().settings) ASSERT_TRUE(gsettingsSet(s.schema, s.key, s.value)) << s.key;
  DesktopDelays delays(SessionDesktops{.mate = true}, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

// MATE's two delays count minutes: an idle-delay of 1 is 60 seconds, whose half is 30, and a
// lock-delay of 2 is told as 120 seconds. With idle-activation-enabled false the screensaver never
// starts, whatever idle-delay says, so the saver falls back to 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, MateDefault,
    ::testing::Values(
        GSettingsCase{"defaults", {}, 240,
                      kStarts + "240 idle seconds, a minute before MATE starts its screensaver after 300 and locks it "
                                "at once"},
        GSettingsCase{"in_minutes",
                      {{kMateSession, "idle-delay", "1"}, {kMateScreensaver, "lock-delay", "2"}},
                      30,
                      kStarts + "30 idle seconds, half of the 60 after which MATE starts its screensaver and locks "
                                "it 120 seconds later"},
        GSettingsCase{"not_started", {{kMateScreensaver, "idle-activation-enabled", "false"}}, 300,
                      kStarts + "300 idle seconds: MATE never starts its screensaver"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Where GSettings cannot be read (no gsettings, schemas not installed), the
// desktop's own defaults stand for what is missing, and the line says so.
struct UnreadCase {
  const char* name;
  SessionDesktops desktops;
  bool gsettingsFound;  // false: no gsettings on the PATH
  const char* schemas;  // the only schemas installed, a gschema.xml's text ("": none); null: the system's
  // Written once the schemas above are in place, so these may name only keys that those schemas
  // hold.
  std::vector<Setting> settings;
  int seconds;
  std::string line;
};

class UnreadSettings : public DesktopRig, public ::testing::WithParamInterface<UnreadCase> {};

// The order of the steps matters: schemas first, then the settings that need them, then the PATH,
// and DesktopDelays last, since programs it starts inherit the environment as it stands at that
// moment.
TEST_P(UnreadSettings, HaveTheDesktopsDefaultsAssumed) {
  const UnreadCase& c = GetParam();
  // Null and the empty text differ: null leaves the system's schemas in use, while the empty text
  // still moves the data folders and so hides them.
  if (c.schemas) {
    const std::string data = folder("data");
    const std::string schemas = folder("data/glib-2.0/schemas");
    // GSettings reads the compiled form, not the XML, so the text has to go through
    // glib-compile-schemas. With the empty text nothing is compiled and no schema can be found.
    if (*c.schemas) {
      write(schemas + "/own.gschema.xml", c.schemas);
      ASSERT_EQ(QProcess::execute("glib-compile-schemas", {QString::fromStdString(schemas)}), 0);
    }
    // Both variables have to move, because schemas are looked for in the system's data folders and
    // in the user's own.
    setenv("XDG_DATA_DIRS", data.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  for (const Setting& s : c.settings) ASSERT_TRUE(gsettingsSet(s.schema, s.key, s.value)) << s.key;
  // Comes after the compiling above, which needs the real PATH to find its program.
  if (!c.gsettingsFound) setenv("PATH", folder("no-programs").c_str(), 1);
  DesktopDelays delays(c.desktops, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, c.seconds);
  EXPECT_EQ(choice.line, c.line);
}

// Lacks the screensaver schema, so the idle delay can be read and the lock settings cannot. The
// key's default is in seconds.
constexpr const char* kGnomeSessionOnly = R"(<schemalist>
  <schema id="org.gnome.desktop.session" path="/org/gnome/desktop/session/">
    <key name="idle-delay" type="u"><default>300</default></key>
  </schema>
</schemalist>)";
// The same for MATE; its default of 5 is in minutes and so equals GNOME's 300 seconds.
constexpr const char* kMateSessionOnly = R"(<schemalist>
  <schema id="org.mate.session" path="/org/mate/desktop/session/">
    <key name="idle-delay" type="i"><default>5</default></key>
  </schema>
</schemalist>)";

// Used both without gsettings and without schemas: the two failures are expected to read the same.
// The numbers are those of the defaults case above, with the note added.
const std::string kGnomeAssumed =
    kStarts + "240 idle seconds, a minute before GNOME blanks the screen after 300 and locks it at once; GNOME's "
              "settings could not be read, so its defaults are assumed";
const std::string kMateAssumed =
    kStarts + "240 idle seconds, a minute before MATE starts its screensaver after 300 and locks it at once; MATE's "
              "settings could not be read, so its defaults are assumed";

// The cases with one schema left show that what can be read is kept. GNOME's 180 gives 120 and
// MATE's 1 minute gives 30, while the lock, told as "at once", comes from the assumed defaults.
// The note then begins with "some of", where the other cases speak of the settings as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadSettings,
    ::testing::Values(
        UnreadCase{"gnome_without_gsettings", {.gnome = true}, false, nullptr, {}, 240, kGnomeAssumed},
        UnreadCase{"gnome_without_schemas", {.gnome = true}, true, "", {}, 240, kGnomeAssumed},
        UnreadCase{"gnome_without_its_screensaver_schema",
                   {.gnome = true},
                   true,
                   kGnomeSessionOnly,
                   {{kSession, "idle-delay", "180"}},
                   120,
                   kStarts + "120 idle seconds, a minute before GNOME blanks the screen after 180 and locks it at "
                             "once; some of GNOME's settings could not be read, so its defaults are assumed for them"},
        UnreadCase{"mate_without_gsettings", {.mate = true}, false, nullptr, {}, 240, kMateAssumed},
        UnreadCase{"mate_without_schemas", {.mate = true}, true, "", {}, 240, kMateAssumed},
        UnreadCase{"mate_without_its_screensaver_schema",
                   {.mate = true},
                   true,
                   kMateSessionOnly,
                   {{kMateSession, "idle-delay", "1"}},
                   30,
                   kStarts + "30 idle seconds, half of the 60 after which MATE starts its screensaver and locks it "
                             "at once; some of MATE's settings could not be read, so its defaults are assumed for "
                             "them"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The three texts are whole files, given in falling order of precedence; a [$i] mark in a system
// file can overturn that order.
struct KdeCase {
  const char* name;
  std::string user, first, second;  // kscreenlockerrc: the user's, the system's (first wins); empty: none
  int seconds;
  std::string line;
};

class KdeDefault : public DesktopRig, public ::testing::WithParamInterface<KdeCase> {};

TEST_P(KdeDefault, IsChosenFromKscreenlockerrc) {
  const std::pair<std::string, std::string> files[] = {{userFolder(), GetParam().user},
                                                       {systemFolder(1), GetParam().first},
                                                       {systemFolder(2), GetParam().second}};
  // An empty text writes no file at all, so these cases cover a missing kscreenlockerrc, not an
  // empty one.
  for (const auto& [folder, text] : files)
    if (!text.empty()) write(folder + "/kscreenlockerrc", text);
  DesktopDelays delays(SessionDesktops{.kde = true}, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

// Shared by the cases under two minutes, where the line speaks of a half.
const std::string kKdeLocks = " after which KDE Plasma locks the screen";

// Timeout counts minutes and may have a fraction: 1.5 is 90 seconds, whose half is 45.
// Autolock=false and Timeout=0 both mean never. Without a mark the user's file beats the first
// system file, and that one beats the second. A [$i] on a key, a group or a file makes the
// system's value final: in system_key_kept the marked 1 minute beats the user's 4 and gives 30. In
// other_group the Timeout stands under [Greeter], so [Daemon] keeps its default of 5 minutes and
// the result is 240.
INSTANTIATE_TEST_SUITE_P(
    Cases, KdeDefault,
    ::testing::Values(
        KdeCase{"no_file", "", "", "", 240,
                kStarts + "240 idle seconds, a minute before KDE Plasma locks the screen after 300"},
        KdeCase{"timeout", "[Daemon]\nTimeout=10\n", "", "", 300,
                kStarts + "300 idle seconds, before KDE Plasma locks the screen after 600"},
        KdeCase{"fraction_of_a_minute", "[Daemon]\nTimeout=1.5\n", "", "", 45,
                kStarts + "45 idle seconds, half of the 90" + kKdeLocks},
        KdeCase{"no_autolock", "[Daemon]\nAutolock=false\nTimeout=1\n", "", "", 300,
                kStarts + "300 idle seconds: KDE Plasma never locks the screen"},
        KdeCase{"timeout_zero", "[Daemon]\nTimeout=0\n", "", "", 300,
                kStarts + "300 idle seconds: KDE Plasma never locks the screen"},
        KdeCase{"other_group", "[Greeter]\nTimeout=1\n[Daemon]\nLockGrace=5\n", "", "", 240,
                kStarts + "240 idle seconds, a minute before KDE Plasma locks the screen after 300"},
        KdeCase{"system", "", "", "[Daemon]\nTimeout=2\n", 60,
                kStarts + "60 idle seconds, a minute before KDE Plasma locks the screen after 120"},
        KdeCase{"first_system_wins", "", "[Daemon]\nTimeout=3\n", "[Daemon]\nTimeout=2\n", 120,
                kStarts + "120 idle seconds, a minute before KDE Plasma locks the screen after 180"},
        KdeCase{"user_wins", "[Daemon]\nTimeout=4\n", "[Daemon]\nTimeout=3\n", "", 180,
                kStarts + "180 idle seconds, a minute before KDE Plasma locks the screen after 240"},
        KdeCase{"system_key_kept", "[Daemon]\nTimeout=4\n", "[Daemon]\nTimeout[$i]=1\n", "", 30,
                kStarts + "30 idle seconds, half of the 60" + kKdeLocks},
        KdeCase{"system_group_kept", "[Daemon]\nAutolock=true\n", "[Daemon][$i]\nAutolock=false\n", "", 300,
                kStarts + "300 idle seconds: KDE Plasma never locks the screen"},
        // A marked group leaves the later files' group unread, keys it does not set too.
        KdeCase{"system_group_kept_over_keys_it_lacks", "[Daemon]\nAutolock=false\n", "[Daemon][$i]\nTimeout=10\n", "",
                300, kStarts + "300 idle seconds, before KDE Plasma locks the screen after 600"},
        KdeCase{"second_system_group_kept_over_both", "[Daemon]\nTimeout=20\n", "[Daemon]\nAutolock=false\n",
                "[Daemon][$i]\nTimeout=2\n", 60,
                kStarts + "60 idle seconds, a minute before KDE Plasma locks the screen after 120"},
        // The mark takes hold after its own file: a later [Daemon] there still counts.
        KdeCase{"group_kept_from_the_end_of_its_file", "[Daemon]\nTimeout=20\n",
                "[Daemon][$i]\nTimeout=10\n[Greeter]\nTheme=x\n[Daemon]\nTimeout=2\n", "", 60,
                kStarts + "60 idle seconds, a minute before KDE Plasma locks the screen after 120"},
        // A file marked as a whole, before its first group: no file after it counts.
        KdeCase{"system_file_kept", "[Daemon]\nTimeout=20\n", "# locked down\n[$i]\n[Daemon]\nTimeout=2\n", "", 60,
                kStarts + "60 idle seconds, a minute before KDE Plasma locks the screen after 120"},
        KdeCase{"system_file_kept_over_keys_it_lacks", "[Daemon]\nAutolock=false\n", "", "[$i]\n[Daemon]\nTimeout=2\n",
                60, kStarts + "60 idle seconds, a minute before KDE Plasma locks the screen after 120"},
        // A nested group is another group, marked or not.
        KdeCase{"nested_group", "[Daemon]\nTimeout=10\n[Daemon][Greeter]\nTimeout=1\n", "", "", 300,
                kStarts + "300 idle seconds, before KDE Plasma locks the screen after 600"},
        KdeCase{"nested_group_kept", "[Daemon]\nTimeout=10\n", "[Daemon][Greeter][$i]\nTimeout=1\n", "", 300,
                kStarts + "300 idle seconds, before KDE Plasma locks the screen after 600"},
        KdeCase{"group_kept_after_nested", "[Daemon]\nTimeout=10\n",
                "[Daemon][Greeter]\nTimeout=3\n[Daemon][$i]\nTimeout=1\n", "", 30,
                kStarts + "30 idle seconds, half of the 60" + kKdeLocks}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs the event loop until `done` holds or the time is up.
template <typename Done>
bool pollEvents(Done done, int ms = 30000) {
  // Each round handles events for at most 50 ms, so the deadline is looked at regularly even when
  // events keep coming.
  const QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // The loop ends for either of two reasons, and asking once more tells which. The condition must
  // therefore bear being called repeatedly.
  return done();
}

// Returns -1 for no event at all, because 0 already stands for a desktop that never acts.
int firstSeconds(const DesktopDelays& delays) {
  const std::vector<DesktopEvent> events = delays.events();
  return events.empty() ? -1 : events.front().seconds;
}

class DelayChanges : public DesktopRig {};

TEST_F(DelayChanges, OfGSettingsAreSeen) {
  // Declared before delays, so that it is destroyed after it: the callback holds a reference to
  // this counter.
  int changes = 0;
  DesktopDelays delays(SessionDesktops{.gnome = true}, [&changes] { ++changes; });
  // Pins the starting value, so that what is seen later must come from a change and not from the
  // first reading.
  ASSERT_EQ(firstSeconds(delays), 300);
  // The monitor may not listen yet at the first set: set again until seen.
  bool seen = false;
  // Each attempt sets another value, 90, then 91 and so on, since setting the same value again
  // would be no change to report. An attempt waits up to 3 seconds for its own value.
  for (int attempt = 0; attempt < 10 && !seen; ++attempt) {
    ASSERT_TRUE(gsettingsSet(kSession, "idle-delay", std::to_string(90 + attempt)));
    seen = pollEvents([&] { return firstSeconds(delays) == 90 + attempt; }, 3000);
  }
  EXPECT_TRUE(seen) << "idle-delay is " << firstSeconds(delays);
  // A lower bound only: several attempts may have been made, and more than one of them may have
  // been told.
  EXPECT_GE(changes, 1);
  // The lock as well.
  ASSERT_TRUE(gsettingsSet(kScreensaver, "lock-enabled", "false"));
  // Turning the lock off empties the clause after the blanking and leaves the event itself in the
  // list, so front() still has something to return.
  EXPECT_TRUE(pollEvents([&] { return delays.events().front().then.empty(); }));
}

TEST_F(DelayChanges, OfKscreenlockerrcAreSeen) {
  int changes = 0;
  DesktopDelays delays(SessionDesktops{.kde = true}, [&changes] { ++changes; });
  // The 300 is the default of 5 minutes: nothing has been written to kscreenlockerrc yet, so its
  // first appearance is what has to be noticed.
  ASSERT_EQ(firstSeconds(delays), 300);
  // Written anew and renamed over, as KDE writes its files.
  write(userFolder() + "/kscreenlockerrc.new", "[Daemon]\nTimeout=2\n");
  // QFile::rename does not replace an existing file, so this step relies on there being no
  // kscreenlockerrc in the user's folder before it.
  ASSERT_TRUE(QFile::rename(QString::fromStdString(userFolder() + "/kscreenlockerrc.new"),
                            QString::fromStdString(userFolder() + "/kscreenlockerrc")));
  EXPECT_TRUE(pollEvents([&] { return firstSeconds(delays) == 120; })) << firstSeconds(delays);
  // Exactly one call, although two things happened in the folder: writing the .new file changes no
  // delay and must not be told as a change.
  EXPECT_EQ(changes, 1);
  // Then changed in place.
  write(userFolder() + "/kscreenlockerrc", "[Daemon]\nAutolock=false\n");
  // This second change reaches a file that did not exist when delays was made. Autolock=false
  // shows as 0 seconds, meaning never.
  EXPECT_TRUE(pollEvents([&] { return firstSeconds(delays) == 0; })) << firstSeconds(delays);
}

// A file there at the start, changed in place: only its own watch tells that,
// not its folder's.
class PresentKscreenlockerrc : public DesktopRig, public ::testing::WithParamInterface<int> {};

TEST_P(PresentKscreenlockerrc, ChangesAreSeen) {
  // Parameter 0 stands for the user's folder; 1 and 2 are the numbers of the system folders.
  const std::string path = (GetParam() == 0 ? userFolder() : systemFolder(GetParam())) + "/kscreenlockerrc";
  // Has to be written before delays is made, or the case would test a file's appearance instead of
  // a change within it.
  write(path, "[Daemon]\nTimeout=10\n");
  int changes = 0;
  DesktopDelays delays(SessionDesktops{.kde = true}, [&changes] { ++changes; });
  ASSERT_EQ(firstSeconds(delays), 600);
  write(path, "[Daemon]\nTimeout=2\n");
  EXPECT_TRUE(pollEvents([&] { return firstSeconds(delays) == 120; }, 20000)) << firstSeconds(delays);
  // One write is to lead to one call, however many notices the watch gives of it.
  EXPECT_EQ(changes, 1);
}

// The user's file, and each system one.
INSTANTIATE_TEST_SUITE_P(Files, PresentKscreenlockerrc, ::testing::Values(0, 1, 2),
                         [](const auto& testInfo) {
                           // Gives the names user, system1 and system2, so a failure tells which
                           // file's change went unseen.
                           return testInfo.param == 0 ? std::string("user") : "system" + std::to_string(testInfo.param);
                         });

// The three flags are the result expected; a null variable is simply not set by the test.
struct EnvironmentCase {
  const char* name;
  const char* currentDesktop;  // XDG_CURRENT_DESKTOP, or null
  const char* kdeFullSession;  // KDE_FULL_SESSION, or null
  bool gnome, kde, mate;
};

class SessionDesktopNames : public DesktopRig, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(SessionDesktopNames, AreReadFromTheEnvironment) {
  if (GetParam().currentDesktop) setenv("XDG_CURRENT_DESKTOP", GetParam().currentDesktop, 1);
  if (GetParam().kdeFullSession) setenv("KDE_FULL_SESSION", GetParam().kdeFullSession, 1);
  // Called after the variables are set, since it takes its answer from the environment of this
  // process.
  const SessionDesktops desktops = sessionDesktopsFromEnvironment();
  EXPECT_EQ(desktops.gnome, GetParam().gnome);
  EXPECT_EQ(desktops.kde, GetParam().kde);
  EXPECT_EQ(desktops.mate, GetParam().mate);
}

// XDG_CURRENT_DESKTOP is a list parted by colons, and GNOME counts at any place in it:
// ubuntu:GNOME is recognised, and GNOME-Flashback:GNOME has GNOME as an entry of its own.
// KDE_FULL_SESSION is enough for KDE without the other variable. A desktop that is not one of the
// three, such as sway, sets no flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionDesktopNames,
    ::testing::Values(EnvironmentCase{"none", nullptr, nullptr, false, false, false},
                      EnvironmentCase{"gnome", "GNOME", nullptr, true, false, false},
                      EnvironmentCase{"gnome_among_others", "ubuntu:GNOME", nullptr, true, false, false},
                      EnvironmentCase{"kde", "KDE", nullptr, false, true, false},
                      EnvironmentCase{"kde_full_session", nullptr, "true", false, true, false},
                      EnvironmentCase{"mate", "MATE", nullptr, false, false, true},
                      EnvironmentCase{"sway", "sway", nullptr, false, false, false},
                      EnvironmentCase{"gnome_flashback", "GNOME-Flashback:GNOME", nullptr, true, false, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
