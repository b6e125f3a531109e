#pragma once
// A private place for the desktop's settings: XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS in a folder of the test's own, GSettings on the key-file
// backend there, the session's desktop named; all put back afterwards, PATH
// and the folders GSettings finds its schemas in too (XDG_DATA_*, and
// GSETTINGS_SCHEMA_DIR, which is cleared). Values are set with the real
// gsettings and kscreenlockerrc files are written as KDE keeps them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tovrik {

class DesktopRig : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "desktop_delays_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME", "GSETTINGS_BACKEND", "XDG_CURRENT_DESKTOP",
                             "KDE_FULL_SESSION", "PATH", "XDG_DATA_DIRS", "XDG_DATA_HOME", "GSETTINGS_SCHEMA_DIR"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    setenv("XDG_CONFIG_HOME", userFolder().c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (systemFolder(1) + ":" + systemFolder(2)).c_str(), 1);
    setenv("HOME", dir_.path().toLocal8Bit().constData(), 1);
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("KDE_FULL_SESSION");
    unsetenv("GSETTINGS_SCHEMA_DIR");
    for (const std::string& folder : {userFolder(), systemFolder(1), systemFolder(2)})
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

  std::string userFolder() const { return dir_.path().toStdString() + "/config"; }
  // The first system folder of XDG_CONFIG_DIRS is 1, the one it wins over 2.
  std::string systemFolder(int n) const { return dir_.path().toStdString() + "/xdg" + std::to_string(n); }

  // A folder of that name in the test's own, made if need be.
  std::string folder(const std::string& name) const {
    const std::string path = dir_.path().toStdString() + "/" + name;
    EXPECT_TRUE(QDir().mkpath(QString::fromStdString(path))) << path;
    return path;
  }

  // `gsettings set SCHEMA KEY VALUE`; false when it fails.
  static bool gsettingsSet(const std::string& schema, const std::string& key, const std::string& value) {
    return QProcess::execute("gsettings", {"set", QString::fromStdString(schema), QString::fromStdString(key),
                                           QString::fromStdString(value)}) == 0;
  }

  static void write(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
  }

 private:
  QTemporaryDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace tovrik
