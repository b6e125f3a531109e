// The holder of a display's mark as the kernel tells its changes: a saver in
// a child process takes the mark, and ends in one way or another.

#include "idle/launcher/saver_mark_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/poll_event_loop.h"
#include "platform/saver_mark.h"

namespace tovrik {
namespace {

class SteadyClock final : public Clock {
 public:
  std::uint32_t millis() override {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }
  double secondsSinceMidnight() override { return 0; }
};

// How the saver in the child ends.
enum class Ending { exits, killed };

struct MarkCase {
  const char* name;
  Ending ending;
  bool second;  // a second saver finds the mark held meanwhile
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class SaverMarkWatchTest : public ::testing::TestWithParam<MarkCase> {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tovrik-mark-watch.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    path_ = saverMarkPath(folder_, "x11 :99");
  }
  void TearDown() override {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }

  // A child that takes the mark and holds it until its pipe closes; its id.
  pid_t saver(int& release) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[1]);
      SaverMark mark;
      const SaverMark::Outcome outcome = SaverMark::take(path_, mark);
      char byte;
      while (read(fds[0], &byte, 1) < 0) {
      }
      _exit(outcome == SaverMark::Outcome::taken ? 0 : 3);
    }
    close(fds[0]);
    release = fds[1];
    return child;
  }

  // Pumps until the condition holds, for at most 20 s.
  template <typename Condition>
  bool pumpUntil(Condition condition) {
    const std::uint32_t end = clock_.millis() + 20000;
    while (!condition()) {
      if (earlier(end, clock_.millis())) return false;
      loop_.pumpUntil(clock_.millis() + 100);
    }
    return true;
  }

  std::string folder_;
  std::string path_;
  SteadyClock clock_;
  PollEventLoop loop_{clock_};
};

TEST_P(SaverMarkWatchTest, TellsTheHolderAsItComesAndGoes) {
  std::vector<long long> holders;
  SaverMarkWatch watch(loop_, path_, [&](long long holder) { holders.push_back(holder); });
  ASSERT_EQ(watch.failure(), "");
  EXPECT_EQ(watch.holder(), 0);
  int release = -1;
  const pid_t first = saver(release);
  ASSERT_TRUE(pumpUntil([&] { return !holders.empty(); }));
  EXPECT_EQ(holders, std::vector<long long>{first});
  if (GetParam().second) {
    int secondRelease = -1;
    const pid_t second = saver(secondRelease);
    close(secondRelease);
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the second saver took the mark";
  }
  if (GetParam().ending == Ending::killed) kill(first, SIGKILL);
  close(release);
  ASSERT_TRUE(pumpUntil([&] { return holders.size() == 2; }));
  EXPECT_EQ(holders, (std::vector<long long>{first, 0}));
  EXPECT_EQ(watch.holder(), 0);
  waitpid(first, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, SaverMarkWatchTest,
                         ::testing::Values(MarkCase{"exits", Ending::exits, false},
                                           MarkCase{"killed", Ending::killed, false},
                                           MarkCase{"exits_after_a_second_tried", Ending::exits, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SaverMarkWatch, AHolderAtTheStartIsReadThen) {
  char folder[] = "/tmp/tovrik-mark-watch.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = saverMarkPath(folder, "wayland /run/user/1/wayland-0");
  {
    SaverMark mine;
    ASSERT_EQ(SaverMark::take(path, mine), SaverMark::Outcome::taken);
    // Held by this very process: the lock's holder is told by the kernel to
    // other processes only, so a child reads it.
    const pid_t child = fork();
    if (child == 0) {
      SteadyClock clock;
      PollEventLoop loop(clock);
      SaverMarkWatch watch(loop, path, nullptr);
      _exit(watch.holder() == getppid() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  unlink(path.c_str());
  rmdir(folder);
}

TEST(SaverMarkWatch, AFolderThatIsMissingIsAFailureSaid) {
  SteadyClock clock;
  PollEventLoop loop(clock);
  SaverMarkWatch watch(loop, "/nonexistent-tovrik-folder/saver-x11:0", nullptr);
  EXPECT_NE(watch.failure().find("/nonexistent-tovrik-folder"), std::string::npos) << watch.failure();
  EXPECT_EQ(watch.holder(), 0);
}

}  // namespace
}  // namespace tovrik
