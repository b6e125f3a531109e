// What the INI store makes of things at its path that are not a plain file of
// settings: they read as an absent store with one warning line and are never
// opened; a commit refuses them and leaves them as they are, but replaces an
// oversized file. And what an interrupted commit leaves is removed later,
// nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/qt/ini_settings_store.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The 24 keys a save writes.
void writeTwentyFourKeys(SettingsStore& store) {
  store.write("p", "f", "1");
  store.write("p", "c", "Круг");
  for (int n = 0; n < 22; ++n) store.write("p", "k" + std::to_string(n), " 7");
}

std::string describe(const struct stat& st) {
  return S_ISFIFO(st.st_mode)  ? "fifo"
         : S_ISDIR(st.st_mode) ? "dir"
         : S_ISLNK(st.st_mode) ? "link"
                               : "other";
}

// Reading gives empty texts and one warning line on standard error.
void ExpectAbsentWithOneWarningLine(IniSettingsStore& store) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.read("p", "f"), "");
  EXPECT_EQ(store.read("p", "c"), "");
  const std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(warning.rfind("tovrik: ", 0), 0u) << warning;
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
}

struct Unusual {
  const char* name;
  // Makes the thing at `file`.
  std::function<void(const QString& file)> make;
};

// The case by its name, in test names and failure messages.
void PrintTo(const Unusual& c, std::ostream* os) {
  *os << c.name;
}

// Tells whether the named pipe at a path was opened to be read, and lets such
// a reader go on: opening a pipe to read it waits until a writer opens it too,
// so a store that opened it would wait for good. Opening it to write without
// waiting succeeds only while a reader has it open or waits in the opening.
class PipeReaderWatch {
 public:
  explicit PipeReaderWatch(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
  ~PipeReaderWatch() { end(); }
  PipeReaderWatch(const PipeReaderWatch&) = delete;
  PipeReaderWatch& operator=(const PipeReaderWatch&) = delete;

  // Ends the watch; whether a reader opened the pipe meanwhile.
  bool end() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return opened_;
  }

 private:
  void run() {
    while (!done_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        opened_ = true;
        ::close(fd);  // the reader reads the end of the pipe
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string path_;
  std::atomic<bool> done_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

class UnusualStoreFile : public ::testing::TestWithParam<Unusual> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    GetParam().make(file);
    ASSERT_EQ(::lstat(file.toLocal8Bit().constData(), &before), 0);
    if (S_ISFIFO(before.st_mode)) pipeWatch = std::make_unique<PipeReaderWatch>(file.toStdString());
  }
  void TearDown() override {
    if (pipeWatch) {
      EXPECT_FALSE(pipeWatch->end()) << "the store opened the named pipe to read it";
    }
  }
  QTemporaryDir dir;
  QString file = dir.filePath("tovrik.ini");
  struct stat before {};
  std::unique_ptr<PipeReaderWatch> pipeWatch;
};

TEST_P(UnusualStoreFile, ReadsAsAbsentWithOneWarningLine) {
  IniSettingsStore store(file.toStdString());
  ExpectAbsentWithOneWarningLine(store);
}

TEST_P(UnusualStoreFile, CommitFailsInRussianAndLeavesItAlone) {
  IniSettingsStore store(file.toStdString());
  testing::internal::CaptureStderr();
  writeTwentyFourKeys(store);
  std::string error;
  EXPECT_FALSE(store.commit(error));
  testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("не обычный файл"), std::string::npos) << error;
  struct stat after {};
  ASSERT_EQ(::lstat(file.toLocal8Bit().constData(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode) << describe(after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  // Nothing was made beside it, and a dangling link's target was not made.
  EXPECT_EQ(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"tovrik.ini"});
}

const Unusual kUnusual[] = {
    {.name = "NamedPipe",
     .make = [](const QString& f) { ASSERT_EQ(::mkfifo(f.toLocal8Bit().constData(), 0600), 0); }},
    {.name = "Folder", .make = [](const QString& f) { ASSERT_TRUE(QDir().mkdir(f)); }},
    {.name = "DanglingLink",
     .make =
         [](const QString& f) {
           ASSERT_TRUE(QFile::link(QFileInfo(f).absolutePath() + "/gone", f));
         }},
    {.name = "LinkToADevice",
     .make = [](const QString& f) { ASSERT_TRUE(QFile::link("/dev/zero", f)); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnusualStoreFile, ::testing::ValuesIn(kUnusual),
                         [](const auto& c) { return std::string(c.param.name); });

class OversizedStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Settings a parser would find, then junk past the limit.
    QByteArray bytes = "[p]\nf=1\nc=Линия\n[other]\nx=1\n";
    bytes.append(QByteArray(IniSettingsStore::kMaxFileBytes, 'j'));
    put(file, bytes);
  }
  QTemporaryDir dir;
  QString file = dir.filePath("tovrik.ini");
};

TEST_F(OversizedStoreFile, ReadsAsAbsentWithOneWarningLine) {
  IniSettingsStore store(file.toStdString());
  ExpectAbsentWithOneWarningLine(store);
}

TEST_F(OversizedStoreFile, CommitReplacesItWithTheWrittenKeysOnly) {
  IniSettingsStore store(file.toStdString());
  testing::internal::CaptureStderr();
  writeTwentyFourKeys(store);
  std::string error;
  ASSERT_TRUE(store.commit(error)) << error;
  testing::internal::GetCapturedStderr();
  EXPECT_LT(QFileInfo(file).size(), 1024);
  QSettings s(file, QSettings::IniFormat);
  EXPECT_EQ(s.allKeys().size(), 24) << s.allKeys().join(' ').toStdString();
  EXPECT_EQ(store.read("p", "c"), "Круг");
  EXPECT_EQ(store.read("other", "x"), "");
}

TEST(LinkedStoreFile, ReadsThroughALinkToAPlainFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  put(dir.filePath("real.ini"), "[p]\nf=1\n");
  ASSERT_TRUE(QFile::link(dir.filePath("real.ini"), dir.filePath("tovrik.ini")));
  IniSettingsStore store(dir.filePath("tovrik.ini").toStdString());
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.read("p", "f"), "1");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(StoreLeftovers, OnlyTheCommitsTemporaryNamesAreRemoved) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("tovrik");
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto at = [&](const char* name) { return folder + "/" + name; };
  put(at("tovrik.ini"), "[p]\nf=1\n");
  // What interrupted commits leave: a renamed-to-be file and a working folder.
  put(at("tovrik.ini.AbCdEf"), "[p]\nf=");
  ASSERT_TRUE(QDir().mkdir(at("tovrik.ini.qwerty")));
  put(at("tovrik.ini.qwerty/tovrik.ini"), "[p]\n");
  put(at("tovrik.ini.qwerty/tovrik.ini.lock"), "1\n");
  put(at("tovrik.ini.qwerty/tovrik.ini.ZZZZZZ"), "");
  // Names that are not the commit's, and a folder with a stranger in it.
  const char* kept[] = {"tovrik.ini.bak",   "tovrik.ini.AbCdE1", "tovrik.ini.AbCdEfg",
                        "other.ini.AbCdEf", "tovrik.ini.lock",   "tovrik.iniXAbCdEf"};
  for (const char* name : kept) put(at(name), "x");
  ASSERT_TRUE(QDir().mkdir(at("tovrik.ini.Strang")));
  put(at("tovrik.ini.Strang/notes.txt"), "mine");
  ASSERT_TRUE(QFile::link(at("tovrik.ini.bak"), at("tovrik.ini.LinkEd")));

  IniSettingsStore store(at("tovrik.ini").toStdString());
  EXPECT_EQ(store.removeLeftovers(), 2);
  QStringList expected{"tovrik.ini", "tovrik.ini.Strang", "tovrik.ini.LinkEd"};
  for (const char* name : kept) expected << name;
  expected.sort();
  EXPECT_EQ(QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            expected);
  EXPECT_TRUE(QFile::exists(at("tovrik.ini.Strang/notes.txt")));
  EXPECT_EQ(store.read("p", "f"), "1");
}

TEST(StoreLeftovers, AbsentFolderRemovesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  IniSettingsStore store(dir.filePath("none/tovrik.ini").toStdString());
  EXPECT_EQ(store.removeLeftovers(), 0);
}

}  // namespace
}  // namespace tovrik
