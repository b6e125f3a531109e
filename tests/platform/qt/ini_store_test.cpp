// The INI settings store: values read back exactly (Cyrillic as UTF-8 bytes),
// absent keys read empty, other keys survive a commit, and a commit that
// cannot be written leaves the file as it was and says why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "platform/qt/ini_settings_store.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

// A file that cannot be opened gives the same empty bytes as an empty file.
QByteArray contents(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The members are initialised in the order they stand, each from the one before, so `dir` must
// stay first. The folder and what is in it go away with the fixture.
class IniStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QTemporaryDir dir;
  QString path = dir.filePath("tovrik.ini");
  std::string spath = path.toStdString();
};

TEST_F(IniStore, ValuesReadBackExactly) {
  // Texts that INI syntax or QSettings would give a meaning of their own: outer spaces, list
  // commas, comment and section marks, quotes, backslashes and the @ notation.
  const std::string values[] = {
      " 20", " 0",         "-1",       "1",     "Произвольное", "Квадрат",
      "",    "a,b",        "x;y",      "k=v",   "\"quoted\"",   "back\\slash",
      "@at", "@Invalid()", "  both  ", "#hash", "[p]",          "tab\there"};
  {
    // This store ends with the block, so the values below are read by a second store, from the
    // file and not from memory.
    IniSettingsStore store(spath);
    int n = 0;
    for (const std::string& v : values) store.write("p", "k" + std::to_string(n++), v);
    std::string error;
    ASSERT_TRUE(store.commit(error)) << error;
  }
  IniSettingsStore store(spath);
  int n = 0;
  for (const std::string& v : values) EXPECT_EQ(store.read("p", "k" + std::to_string(n++)), v);
}

TEST_F(IniStore, CyrillicIsStoredAsUtf8InGroupP) {
  IniSettingsStore store(spath);
  store.write("p", "c", "Линия");
  store.write("p", "u11", " 20");
  std::string error;
  ASSERT_TRUE(store.commit(error)) << error;
  const QByteArray bytes = contents(path);
  EXPECT_TRUE(bytes.startsWith("[p]\n")) << bytes.constData();
  // The five letters are stored as ten raw bytes, two a letter, not as escapes.
  EXPECT_TRUE(bytes.contains("c=\xD0\x9B\xD0\xB8\xD0\xBD\xD0\xB8\xD1\x8F\n")) << bytes.constData();
  // Without the quotes the leading space would be lost on reading.
  EXPECT_TRUE(bytes.contains("u11=\" 20\"")) << bytes.constData();
  // QSettings reads the same file the same way.
  QSettings s(path, QSettings::IniFormat);
  EXPECT_EQ(s.value("p/c").toString(), QString::fromUtf8("Линия"));
}

TEST_F(IniStore, AbsentKeysAndFilesReadEmpty) {
  IniSettingsStore none(dir.filePath("missing/tovrik.ini").toStdString());
  EXPECT_EQ(none.read("p", "f"), "");
  // The same key stands in another group only, so a lookup that ignored the group would give 5 for
  // p.
  put(path, "[p]\nf=1\n[q]\nu11=5\n");
  IniSettingsStore store(spath);
  EXPECT_EQ(store.read("p", "f"), "1");
  EXPECT_EQ(store.read("p", "u11"), "");
  EXPECT_EQ(store.read("q", "u11"), "5");
}

TEST_F(IniStore, HandWrittenListReadsAsItsText) {
  put(path, "[p]\nu117=250, 3\nc=\xD0\x9A\xD1\x80\xD1\x83\xD0\xB3\n");
  IniSettingsStore store(spath);
  // QSettings takes the comma as a list separator, so only the number before it is checked, not
  // the spacing after it.
  EXPECT_EQ(store.read("p", "u117").substr(0, 3), "250");
  EXPECT_EQ(store.read("p", "c"), "Круг");
}

TEST_F(IniStore, CommitKeepsOtherKeysAndCreatesTheFolder) {
  // Neither a nor a/b exists yet; the commit has to make both.
  const QString nested = dir.filePath("a/b/tovrik.ini");
  {
    IniSettingsStore store(nested.toStdString());
    store.write("p", "f", "1");
    store.write("other", "x", "kept");
    std::string error;
    ASSERT_TRUE(store.commit(error)) << error;
  }
  IniSettingsStore store(nested.toStdString());
  // This store writes only p/f, so the other group can only come from the file as it was.
  store.write("p", "f", "2");
  std::string error;
  ASSERT_TRUE(store.commit(error)) << error;
  EXPECT_EQ(store.read("p", "f"), "2");
  EXPECT_EQ(store.read("other", "x"), "kept");
}

TEST_F(IniStore, WritesTakeEffectOnlyAtCommit) {
  IniSettingsStore store(spath);
  store.write("p", "f", "1");
  EXPECT_EQ(store.read("p", "f"), "");
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniStore, FileWithLinesQSettingsSkipsStillSaves) {
  // One line has a section without its closing bracket, the next a value without its closing
  // quote.
  put(path, "[p]\nf=1\n[broken\nx=\"open\n");
  IniSettingsStore store(spath);
  store.write("p", "u11", " 20");
  std::string error;
  EXPECT_TRUE(store.commit(error)) << error;
  // A new store reads the key, which shows it reached the file.
  EXPECT_EQ(IniSettingsStore(spath).read("p", "u11"), " 20");
}

// Ways a commit can fail; each leaves the old file byte for byte.
struct Failure {
  // Also the last part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  bool needsNonRoot;   // permissions do not stop the superuser
  const char* reason;  // what the error says, in Russian
  // Prepares the failure for the store file `file` in folder `folder`; the
  // returned function undoes it.
  std::function<std::function<void()>(const QString& folder, const QString& file)> arrange;
};

// The case by its name, in test names and failure messages.
void PrintTo(const Failure& c, std::ostream* os) {
  *os << c.name;
}

class IniStoreFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(IniStoreFailure, KeepsTheOldFileAndSaysWhy) {
  const Failure& c = GetParam();
  if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "the superuser writes anyway";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("store");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/tovrik.ini";
  const QByteArray old = "[p]\nf=1\nu11=\" 42\"\n";
  put(file, old);

  IniSettingsStore store(file.toStdString());
  // The values alone come to 24 * 11 = 264 bytes, well past the 64 that one of the cases allows,
  // while the old file has 18.
  for (int n = 0; n < 24; ++n) store.write("p", "key" + std::to_string(n), " 1234567890");
  // The failure is arranged after the writes, which are only pending, so it is the commit that
  // meets it.
  const auto undo = c.arrange(folder, file);
  std::string error;
  const bool saved = store.commit(error);
  // Undone before any check: a failed ASSERT would return with the folder locked or the file size
  // limit still set for the whole process.
  undo();
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_EQ(contents(file), old);
  // The listing includes hidden names, so a temporary file left by the failed commit would show.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"tovrik.ini"});
  // The dropped writes are not carried into the next commit.
  std::string again;
  // The same store commits again with the obstacle gone. Had it kept the failed writes, key0 would
  // now be in the file.
  ASSERT_TRUE(store.commit(again)) << again;
  EXPECT_EQ(store.read("p", "key0"), "");
  EXPECT_EQ(store.read("p", "u11"), " 42");
}

// Each case sets up one obstacle and hands back its undo. The undo runs after `arrange` has
// returned, so it holds its own copies of what it needs.
const Failure kFailures[] = {
    {.name = "ReadOnlyFile",
     .needsNonRoot = true,
     .reason = "файл недоступен для записи",
     .arrange =
         [](const QString&, const QString& file) {
           QFile::setPermissions(file, QFileDevice::ReadOwner);
           return std::function<void()>([file] {
             QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
           });
         }},
    {.name = "ReadOnlyFolder",
     .needsNonRoot = true,
     .reason = "папка недоступна для записи",
     .arrange =
         [](const QString& folder, const QString&) {
           // Without write permission no file can be made or renamed in the folder, though its
           // files can still be listed and opened.
           QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
           return std::function<void()>([folder] {
             QFile::setPermissions(
                 folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
           });
         }},
    {.name = "NoRoomForTheNewFile",
     .needsNonRoot = false,
     .reason = "не удалось записать данные",
     .arrange =
         [](const QString&, const QString&) {
           // Files may grow to 64 bytes only: the old file fits, the new one not.
           std::signal(SIGXFSZ, SIG_IGN);
           // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
           // the process.
           rlimit before{};
           getrlimit(RLIMIT_FSIZE, &before);
           rlimit small = before;
           // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
           // limit again without special rights.
           small.rlim_cur = 64;
           setrlimit(RLIMIT_FSIZE, &small);
           return std::function<void()>([before] {
             // The limit goes back before the signal's default action does, so no write in between
             // can end the process.
             setrlimit(RLIMIT_FSIZE, &before);
             std::signal(SIGXFSZ, SIG_DFL);
           });
         }},
};

INSTANTIATE_TEST_SUITE_P(Commit, IniStoreFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tovrik
