// The saver's mark: one display's savers share one file, named so that no two
// displays share it and no name leaves the folder; the lock is held by one
// process at a time, the holder's id can be read, and the lock goes with its
// process. The folder is used only when it is the user's own and private.
#include "platform/saver_mark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tovrik {
namespace {

TEST(SaverMarkKey, NamesTheDisplayNotTheScreen) {
  struct Case {
    const char* display;
    const char* key;
  };
  const Case cases[] = {
      {":0", "x11 :0"},
      {":0.1", "x11 :0"},
      {"unix:3", "x11 :3"},
      {"unix:3.0", "x11 :3"},
      {"host:10.0", "x11 host:10"},
      {"[::1]:2", "x11 [::1]:2"},
      {"", ""},
      {"nothing", ""},
      {":", ""},
      {":x", ""},
      {":1x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(x11DisplayKey(c.display), c.key) << '"' << c.display << '"';
}

TEST(SaverMarkKey, NamesTheWaylandSocketByItsPath) {
  EXPECT_EQ(waylandDisplayKey("wayland-1", "/run/user/5"), "wayland /run/user/5/wayland-1");
  EXPECT_EQ(waylandDisplayKey("", "/run/user/5"), "wayland /run/user/5/wayland-0");
  EXPECT_EQ(waylandDisplayKey("/tmp/w/sock", ""), "wayland /tmp/w/sock");
  EXPECT_EQ(waylandDisplayKey("wayland-1", ""), "");
}

TEST(SaverMarkPath, KeysBecomeDistinctNamesInsideTheFolder) {
  const std::string a = saverMarkPath("/f", "wayland /run/user/5/wayland-1");
  const std::string b = saverMarkPath("/f", "wayland /run/user/5/wayland_1");
  EXPECT_NE(a, b);
  for (const std::string& path : {a, b, saverMarkPath("/f", "x11 ../../etc:0")}) {
    EXPECT_EQ(path.rfind("/f/saver-", 0), 0u) << path;
    EXPECT_EQ(path.find('/', 3), std::string::npos) << path;
    EXPECT_EQ(path.find(".."), std::string::npos) << path;
  }
  EXPECT_EQ(saverMarkPath("", "x11 :0"), "");
  EXPECT_EQ(saverMarkPath("/f", ""), "");
}

class SaverMarkFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/saver mark XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }
  std::string dir_;
};

TEST_F(SaverMarkFiles, FolderIsMadePrivateAndOnlyAPrivateOwnOneIsUsed) {
  const std::string folder = saverMarkFolder(dir_);
  EXPECT_EQ(folder, dir_ + "/tovrik");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A runtime folder others may enter is not used: the marks go to the
  // fallback, which is private too.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::string fallback = saverMarkFolder(dir_);
  EXPECT_EQ(fallback, "/tmp/tovrik-" + std::to_string(geteuid()));
  EXPECT_EQ(saverMarkFolder(""), fallback);
  EXPECT_EQ(saverMarkFolder("relative"), fallback);

  // A "tovrik" that is a link, or open to others, is refused.
  ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(saverMarkFolder(dir_), "");
  ASSERT_EQ(rmdir(folder.c_str()), 0);
  ASSERT_EQ(mkdir((dir_ + "/elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), folder.c_str()), 0);
  EXPECT_EQ(saverMarkFolder(dir_), "");
}

// A child that takes the mark, says so on a pipe, and holds it until its
// other pipe closes.
pid_t childHolding(const std::string& path, int& release) {
  int ready[2], hold[2];
  if (pipe(ready) != 0 || pipe(hold) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(hold[1]);
    SaverMark mark;
    const char outcome = SaverMark::take(path, mark) == SaverMark::Outcome::taken ? 't' : 'n';
    if (write(ready[1], &outcome, 1) != 1) _exit(2);
    char c;
    while (read(hold[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char outcome = 0;
  const bool said = read(ready[0], &outcome, 1) == 1;
  close(ready[0]);
  release = hold[1];
  return said && outcome == 't' ? child : -1;
}

TEST_F(SaverMarkFiles, OneHolderAtATimeAndTheLockGoesWithItsProcess) {
  const std::string path = saverMarkPath(dir_, "x11 :7");
  EXPECT_EQ(saverMarkHolder(path), 0);

  int release = -1;
  const pid_t child = childHolding(path, release);
  ASSERT_GT(child, 0);
  EXPECT_EQ(saverMarkHolder(path), child);
  SaverMark second;
  EXPECT_EQ(SaverMark::take(path, second), SaverMark::Outcome::heldByAnother);
  EXPECT_FALSE(second.held());

  // Another display's mark is free meanwhile.
  SaverMark other;
  EXPECT_EQ(SaverMark::take(saverMarkPath(dir_, "x11 :8"), other), SaverMark::Outcome::taken);

  close(release);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(saverMarkHolder(path), 0);
  EXPECT_EQ(SaverMark::take(path, second), SaverMark::Outcome::taken);
  EXPECT_TRUE(second.held());
  // This process holds it now; the file says so too.
  FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  long long written = 0;
  EXPECT_EQ(std::fscanf(file, "%lld", &written), 1);
  std::fclose(file);
  EXPECT_EQ(written, getpid());
}

TEST_F(SaverMarkFiles, NoMarkWithoutAFileToLock) {
  SaverMark mark;
  EXPECT_EQ(SaverMark::take("", mark), SaverMark::Outcome::unavailable);
  EXPECT_EQ(SaverMark::take(dir_ + "/missing/saver-x", mark), SaverMark::Outcome::unavailable);
  // A link where the file should be is not followed.
  ASSERT_EQ(symlink("/etc/passwd", (dir_ + "/saver-link").c_str()), 0);
  EXPECT_EQ(SaverMark::take(dir_ + "/saver-link", mark), SaverMark::Outcome::unavailable);
  EXPECT_FALSE(mark.held());
}

}  // namespace
}  // namespace tovrik
