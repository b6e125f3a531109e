// The saver held stopped and continued, on a child process of the test's own:
// waitpid tells each stop and each continue the child undergoes.
#include "idle/launcher/saver_pause.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace tovrik {
namespace {

// How long a stop or continue sent may take to be seen, however loaded the
// machine: far more than it ever takes, and short of the test runner's limit.
constexpr std::chrono::seconds kBound{30};

// A child that only waits to be ended.
struct Child {
  Child() : pid(fork()) {
    if (pid == 0) {
      pause();
      _exit(0);
    }
  }
  ~Child() {
    if (pid <= 0) return;  // no child: nothing to end, and -1 would name every process
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // What happened to it next, if anything happened yet.
  std::string next() const {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED | WCONTINUED | WNOHANG) != pid) return "nothing";
    if (WIFSTOPPED(status)) return "stopped";
    if (WIFCONTINUED(status)) return "continued";
    return "ended";
  }
  // The same, waiting for it at most kBound: a signal that was never sent
  // fails the test rather than hold it up for good.
  std::string awaitNext() const {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    for (;;) {
      const std::string what = next();
      if (what != "nothing") return what;
      if (std::chrono::steady_clock::now() > deadline) return "nothing within 30 s";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  pid_t pid;
};

TEST(SaverPause, StopsTheRunningSaverAndContinuesItOnResumeAndAtItsEnd) {
  Child child;
  ASSERT_GT(child.pid, 0);
  long long running = child.pid;
  {
    SaverPause pause([&] { return running; });
    pause.stop();
    ASSERT_EQ(child.awaitNext(), "stopped");
    pause.resume();
    ASSERT_EQ(child.awaitNext(), "continued");
    pause.stop();
    ASSERT_EQ(child.awaitNext(), "stopped") << "a saver continued once is not stopped again";
  }
  EXPECT_EQ(child.awaitNext(), "continued") << "a saver left stopped when the pause ended";
}

TEST(SaverPause, LeavesAloneWhatIsNotTheSaverRunningNow) {
  Child child;
  ASSERT_GT(child.pid, 0);
  long long running = 0;
  SaverPause pause([&] { return running; });
  pause.stop();  // no saver runs
  running = child.pid;
  pause.resume();
  pause.stop();
  ASSERT_EQ(child.awaitNext(), "stopped");
  // The saver ended and its id is no longer the launcher's saver's: an id that
  // may be another process's by now gets no signal.
  // (A continue is recorded for waitpid as the signal is sent.)
  running = 0;
  pause.resume();
  EXPECT_EQ(child.next(), "nothing") << "the pause continued an id no longer the saver's";
}

}  // namespace
}  // namespace tovrik
