// The saver held stopped and continued, on a child process of the test's own:
// waitpid tells each stop and each continue the child undergoes.
#include "idle/launcher/saver_pause.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace tovrik {
namespace {

// A child that only waits to be ended.
struct Child {
  Child() : pid(fork()) {
    if (pid == 0) {
      pause();
      _exit(0);
    }
  }
  ~Child() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // What happened to it next: 'T' stopped, 'C' continued, none ('-') yet.
  char next() const {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED | WCONTINUED | WNOHANG) != pid) return '-';
    if (WIFSTOPPED(status)) return 'T';
    if (WIFCONTINUED(status)) return 'C';
    return 'E';
  }
  // The same, waiting for it.
  char awaitNext() const {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED | WCONTINUED) != pid) return '?';
    if (WIFSTOPPED(status)) return 'T';
    if (WIFCONTINUED(status)) return 'C';
    return 'E';
  }
  pid_t pid;
};

TEST(SaverPause, StopsTheRunningSaverAndContinuesItOnResumeAndAtItsEnd) {
  Child child;
  long long running = child.pid;
  {
    SaverPause pause([&] { return running; });
    pause.stop();
    EXPECT_EQ(child.awaitNext(), 'T');
    pause.resume();
    EXPECT_EQ(child.awaitNext(), 'C');
    pause.stop();
    EXPECT_EQ(child.awaitNext(), 'T');
  }
  EXPECT_EQ(child.awaitNext(), 'C') << "a saver left stopped when the pause ended";
}

TEST(SaverPause, LeavesAloneWhatIsNotTheSaverRunningNow) {
  Child child;
  long long running = 0;
  SaverPause pause([&] { return running; });
  pause.stop();  // no saver runs
  running = child.pid;
  pause.resume();
  pause.stop();
  EXPECT_EQ(child.awaitNext(), 'T');
  // The saver ended and its id is no longer the launcher's saver's: an id that
  // may be another process's by now gets no signal.
  // (A continue is recorded for waitpid as the signal is sent.)
  running = 0;
  pause.resume();
  EXPECT_EQ(child.next(), '-') << "the pause continued an id no longer the saver's";
}

}  // namespace
}  // namespace tovrik
