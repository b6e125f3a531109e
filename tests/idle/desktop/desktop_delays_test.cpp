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


struct Setting {
  std::string schema, key, value;
};

struct GSettingsCase {
  const char* name;
  std::vector<Setting> settings;
  int seconds;
  std::string line;
};

const std::string kStarts = "the saver starts after ";
constexpr const char* kSession = "org.gnome.desktop.session";
constexpr const char* kScreensaver = "org.gnome.desktop.screensaver";
constexpr const char* kMateSession = "org.mate.session";
constexpr const char* kMateScreensaver = "org.mate.screensaver";

class GnomeDefault : public DesktopRig, public ::testing::WithParamInterface<GSettingsCase> {};

TEST_P(GnomeDefault, IsChosenFromGSettings) {
  for (const Setting& s : GetParam().settings) ASSERT_TRUE(gsettingsSet(s.schema, s.key, s.value)) << s.key;
  DesktopDelays delays(SessionDesktops{.gnome = true}, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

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

class MateDefault : public DesktopRig, public ::testing::WithParamInterface<GSettingsCase> {};

TEST_P(MateDefault, IsChosenFromGSettings) {
  for (const Setting& s : GetParam().settings) ASSERT_TRUE(gsettingsSet(s.schema, s.key, s.value)) << s.key;
  DesktopDelays delays(SessionDesktops{.mate = true}, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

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
  for (const auto& [folder, text] : files)
    if (!text.empty()) write(folder + "/kscreenlockerrc", text);
  DesktopDelays delays(SessionDesktops{.kde = true}, [] {});
  const DelayChoice choice = chooseDelay(std::nullopt, delays.events());
  EXPECT_EQ(choice.seconds, GetParam().seconds);
  EXPECT_EQ(choice.line, GetParam().line);
}

const std::string kKdeLocks = " after which KDE Plasma locks the screen";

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
                kStarts + "300 idle seconds: KDE Plasma never locks the screen"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs the event loop until `done` holds or the time is up.
template <typename Done>
bool pollEvents(Done done, int ms = 30000) {
  const QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

int firstSeconds(const DesktopDelays& delays) {
  const std::vector<DesktopEvent> events = delays.events();
  return events.empty() ? -1 : events.front().seconds;
}

class DelayChanges : public DesktopRig {};

TEST_F(DelayChanges, OfGSettingsAreSeen) {
  int changes = 0;
  DesktopDelays delays(SessionDesktops{.gnome = true}, [&changes] { ++changes; });
  ASSERT_EQ(firstSeconds(delays), 300);
  // The monitor may not listen yet at the first set: set again until seen.
  bool seen = false;
  for (int attempt = 0; attempt < 10 && !seen; ++attempt) {
    ASSERT_TRUE(gsettingsSet(kSession, "idle-delay", std::to_string(90 + attempt)));
    seen = pollEvents([&] { return firstSeconds(delays) == 90 + attempt; }, 3000);
  }
  EXPECT_TRUE(seen) << "idle-delay is " << firstSeconds(delays);
  EXPECT_GE(changes, 1);
  // The lock as well.
  ASSERT_TRUE(gsettingsSet(kScreensaver, "lock-enabled", "false"));
  EXPECT_TRUE(pollEvents([&] { return delays.events().front().then.empty(); }));
}

TEST_F(DelayChanges, OfKscreenlockerrcAreSeen) {
  int changes = 0;
  DesktopDelays delays(SessionDesktops{.kde = true}, [&changes] { ++changes; });
  ASSERT_EQ(firstSeconds(delays), 300);
  // Written anew and renamed over, as KDE writes its files.
  write(userFolder() + "/kscreenlockerrc.new", "[Daemon]\nTimeout=2\n");
  ASSERT_TRUE(QFile::rename(QString::fromStdString(userFolder() + "/kscreenlockerrc.new"),
                            QString::fromStdString(userFolder() + "/kscreenlockerrc")));
  EXPECT_TRUE(pollEvents([&] { return firstSeconds(delays) == 120; })) << firstSeconds(delays);
  EXPECT_EQ(changes, 1);
  // Then changed in place.
  write(userFolder() + "/kscreenlockerrc", "[Daemon]\nAutolock=false\n");
  EXPECT_TRUE(pollEvents([&] { return firstSeconds(delays) == 0; })) << firstSeconds(delays);
}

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
  const SessionDesktops desktops = sessionDesktopsFromEnvironment();
  EXPECT_EQ(desktops.gnome, GetParam().gnome);
  EXPECT_EQ(desktops.kde, GetParam().kde);
  EXPECT_EQ(desktops.mate, GetParam().mate);
}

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
