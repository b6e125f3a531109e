// The autostart entry that --enable writes and --disable removes.

#include "idle/launcher/autostart_entry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace tovrik {
namespace {

// The value of KEY= in the entry's text.
std::string valueOf(const std::string& text, const std::string& key) {
  // The leading line break ties the key to the start of a line, so asking for "Exec" can't match
  // inside a longer key such as "TryExec=". A key on the very first line would not be found, but
  // that line is the group header.
  const std::string start = "\n" + key + "=";
  const auto at = text.find(start);
  if (at == std::string::npos) return "<none>";
  const auto from = at + start.size();
  // Without a closing line break, find gives npos and the count becomes huge; substr cuts it at
  // the end of the text, so the last line still reads whole.
  return text.substr(from, text.find('\n', from) - from);
}

struct ExecCase {
  // Ends up as the test name's suffix, so googletest needs it unique in the suite and made of
  // letters, digits and underscores.
  const char* name;
  std::string program;
  // Two layers of escaping add up here, under C++'s own. One backslash in the path becomes two by
  // quoting, then four in the file, which takes eight in the literal; "$" becomes two backslashes
  // and "$" in the file.
  std::string exec;  // as the entry must write it
};

// The case by its name, in test names and failure messages.
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class ExecLine : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecLine, NamesTheProgramAndTheDelay) {
  // The delay is the same for each case, so every expected exec ends in "--delay 120".
  const std::string text = autostartEntryText(GetParam().program, 120);
  EXPECT_EQ(valueOf(text, "Exec"), GetParam().exec);
  // rfind from position 0 can match only at the very start, so a header further down doesn't pass.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(valueOf(text, "Type"), "Application");
}

TEST(ExecLineWithoutDelay, LeavesTheChoiceToEachLogin) {
  const std::string text = autostartEntryText("/usr/bin/tovrik-idle", std::nullopt);
  EXPECT_EQ(valueOf(text, "Exec"), "/usr/bin/tovrik-idle");
  // Looks through the whole text, so the option may not turn up under another key either.
  EXPECT_EQ(text.find("--delay"), std::string::npos);
}

// Quoting as the desktop entries' rules have it: reserved characters in a
// quoted argument get a backslash, written as "\\" in the file; "%" is doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecLine,
    ::testing::Values(ExecCase{.name = "plain", .program = "/usr/bin/tovrik-idle",
                               .exec = "/usr/bin/tovrik-idle --delay 120"},
                      ExecCase{.name = "space", .program = "/opt/my saver/tovrik-idle",
                               .exec = "\"/opt/my saver/tovrik-idle\" --delay 120"},
                      ExecCase{.name = "dollar_and_quote", .program = "/opt/a$b\"c/tovrik-idle",
                               .exec = "\"/opt/a\\\\$b\\\\\"c/tovrik-idle\" --delay 120"},
                      ExecCase{.name = "backslash", .program = "/opt/a\\b/tovrik-idle",
                               .exec = "\"/opt/a\\\\\\\\b/tovrik-idle\" --delay 120"},
                      ExecCase{.name = "percent", .program = "/opt/100%/tovrik-idle",
                               .exec = "\"/opt/100%%/tovrik-idle\" --delay 120"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class AutostartFile : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test works with a folder that
  // wasn't made.
  void SetUp() override { ASSERT_TRUE(home.isValid()); }
  // Neither "config" nor "autostart" exists in the new temporary folder, so a write has to make
  // both.
  std::string path() const { return home.path().toStdString() + "/config/autostart/tovrik-idle.desktop"; }
  QTemporaryDir home;
};

TEST_F(AutostartFile, IsWrittenReplacedAndRemoved) {
  const EntryResult written = writeAutostartEntry(path(), "/usr/bin/tovrik-idle", 60);
  ASSERT_TRUE(written.ok) << written.message;
  QFile file(QString::fromStdString(path()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), autostartEntryText("/usr/bin/tovrik-idle", 60));
  file.close();
  // The entry names a program to run at login, so nobody but its owner may be able to change it.
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);

  // The entry already exists now, so this write must replace it. The file was closed first because
  // an open QFile can't be opened again.
  ASSERT_TRUE(writeAutostartEntry(path(), "/usr/bin/tovrik-idle", 90).ok);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The line break after 90 makes the number end there; "--delay 900" would not match.
  EXPECT_NE(file.readAll().toStdString().find("--delay 90\n"), std::string::npos);
  file.close();

  const EntryResult removed = removeAutostartEntry(path());
  EXPECT_TRUE(removed.ok) << removed.message;
  EXPECT_FALSE(file.exists());
  // Removing an entry that isn't there counts as success, and only the message tells the two
  // outcomes apart.
  const EntryResult again = removeAutostartEntry(path());
  EXPECT_TRUE(again.ok);
  EXPECT_NE(again.message.find("already off"), std::string::npos) << again.message;
}

TEST_F(AutostartFile, AFolderThatCannotBeMadeIsSaidAndNothingWritten) {
  // A file where the folder would go.
  QFile blocker(home.path() + "/config");
  // Opening for writing creates an empty plain file, and no "autostart" folder can be made beneath
  // that.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const EntryResult result = writeAutostartEntry(path(), "/usr/bin/tovrik-idle", 60);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("could not be made"), std::string::npos) << result.message;
}

TEST_F(AutostartFile, AProgramPathWithALineBreakIsRefused) {
  // Written as it is, the break would end the Exec line and make the rest a second Exec key. The
  // refusal must come before anything reaches the disk.
  const EntryResult result = writeAutostartEntry(path(), "/tmp/x\nExec=/bin/evil", 60);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path())));
}

struct PathCase {
  const char* name;
  const char* config;  // XDG_CONFIG_HOME, or null for unset
  const char* home;    // HOME, or null for unset
  std::string path;
};

// The case by its name, in test names and failure messages.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The environment belongs to the whole process, so both variables are put back after each case,
// even a failed one; otherwise later tests would see this case's folders.
class EntryPath : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    saveEnv("XDG_CONFIG_HOME", savedConfig_);
    saveEnv("HOME", savedHome_);
  }
  void TearDown() override {
    restoreEnv("XDG_CONFIG_HOME", savedConfig_);
    restoreEnv("HOME", savedHome_);
  }
  static void setEnv(const char* name, const char* value) {
    // Null removes the variable, which is not the same as setting it to "".
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  static void saveEnv(const char* name, std::string& saved) {
    const char* value = std::getenv(name);
    // Copied into a string because later setenv calls may invalidate getenv's pointer. The "\x01"
    // mark stands for unset, since "" is a value a variable can really have.
    saved = value ? value : "\x01";
  }
  static void restoreEnv(const char* name, const std::string& saved) {
    setEnv(name, saved == "\x01" ? nullptr : saved.c_str());
  }
  std::string savedConfig_, savedHome_;
};

TEST_P(EntryPath, FollowsTheUsersConfigurationFolder) {
  setEnv("XDG_CONFIG_HOME", GetParam().config);
  setEnv("HOME", GetParam().home);
  EXPECT_EQ(autostartEntryPath(), GetParam().path);
}

// A relative XDG_CONFIG_HOME such as "rel" is passed over as if unset, and HOME's .config is used.
// With neither variable the path is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPath,
    ::testing::Values(PathCase{.name = "config_home", .config = "/c", .home = "/h",
                               .path = "/c/autostart/tovrik-idle.desktop"},
                      PathCase{.name = "config_unset", .config = nullptr, .home = "/h",
                               .path = "/h/.config/autostart/tovrik-idle.desktop"},
                      PathCase{.name = "config_relative", .config = "rel", .home = "/h",
                               .path = "/h/.config/autostart/tovrik-idle.desktop"},
                      PathCase{.name = "nothing", .config = nullptr, .home = nullptr, .path = ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
