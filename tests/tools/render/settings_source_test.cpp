// The renderer's settings source: parameters from a settings file through the
// dialog's own start-up.
#include "settings_source.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/qt/ini_settings_store.h"
#include "support/qt_print.h"
#include "support/settings_rig.h"

namespace tovrik {
namespace {

// Saves a changed dialog to a file, then checks that the file alone brings the same parameters
// back.
TEST(SettingsSource, LinesWithMarkedEndsGiveSchemeElevenAndTheLineArrangement) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("tovrik.ini").toStdString();
  Parameters saved;
  {
    // The store and the rig live only in this block, so both are gone before
    // ParametersFromSettings opens its own store on the same path.
    IniSettingsStore store(path);
    testing::SettingsRig rig(store);
    rig.load();
    rig.form2.Combo1->setText("Линия");
    rig.form2.Check1->setState(1);
    rig.form2.UserControl112->setValue(25);
    rig.form3.Color = 0xFF0000;
    // Taken before Command1_Click, so the last check compares what the live dialog had set with
    // what was read back.
    saved = rig.parameters();
    rig.form2.Command1_Click();
    ASSERT_EQ(rig.ends, 1);
  }
  Parameters p;
  std::int32_t colour = -1;
  std::string error;
  ASSERT_TRUE(ParametersFromSettings(path, p, colour, error)) << error;
  EXPECT_EQ(p.Color, 11);
  EXPECT_EQ(p.ob, 1);
  EXPECT_EQ(p.lw1, 25);
  EXPECT_EQ(colour, 0xFF0000);
  EXPECT_EQ(p, saved);
}

TEST(SettingsSource, FileWithoutSettingsGivesTheFirstRunSet) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("empty.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Opening for writing and closing leaves a file of zero bytes, which still passes the check that
  // the path is a file.
  f.close();
  Parameters p;
  // Starts at -1, so the expected 0 must have been written by the call.
  std::int32_t colour = -1;
  std::string error;
  ASSERT_TRUE(ParametersFromSettings(path.toStdString(), p, colour, error)) << error;
  EXPECT_EQ(p, kFirstRunParameters);
  EXPECT_EQ(colour, 0);
}

TEST(SettingsSource, MissingFileIsAnError) {
  Parameters p;
  std::int32_t colour = 0;
  std::string error;
  // The call fails before it makes an application or a dialog.
  EXPECT_FALSE(ParametersFromSettings("/nonexistent/tovrik.ini", p, colour, error));
  EXPECT_NE(error.find("/nonexistent/tovrik.ini"), std::string::npos);
}

}  // namespace
}  // namespace tovrik
