// The saver's process: started with the launcher's ending signals, which the
// launcher keeps blocked, at their default, whatever program it is.

#include "idle/launcher/saver_process.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <string>

namespace tovrik {
namespace {

struct EndingCase {
  const char* name;
  int signal;
};

// The case by its name, in test names and failure messages.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class SaverProcessSignals : public ::testing::TestWithParam<EndingCase> {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "saver_process_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    // Blocked here as the launcher blocks them, at their default whatever
    // the test was started with.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
      sigaddset(&ending, sig);
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      sigaction(sig, &action, &actions_[sig]);
    }
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
    ASSERT_TRUE(dir_.isValid());
  }

  void TearDown() override {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &actions_[sig], nullptr);
  }

  // A program that is not the saver and does nothing to its signals.
  std::string sleeper() {
    const QString path = dir_.filePath("sleeper");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexec sleep 600\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path.toStdString();
  }

  sigset_t before_;
  struct sigaction actions_[NSIG] = {};
  QTemporaryDir dir_;
};

TEST_P(SaverProcessSignals, ReachTheChild) {
  std::optional<int> ended;
  SaverProcess saver(sleeper(), [&ended](int status) { ended = status; });
  ASSERT_TRUE(saver.start());
  ASSERT_GT(saver.processId(), 0);
  kill(pid_t(saver.processId()), GetParam().signal);
  QDeadlineTimer deadline(20000);
  while (!ended && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(ended.has_value()) << "the child still runs 20 s after the signal";
  EXPECT_EQ(*ended, 128 + GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(Ending, SaverProcessSignals,
                         ::testing::Values(EndingCase{"sigterm", SIGTERM}, EndingCase{"sigint", SIGINT},
                                           EndingCase{"sighup", SIGHUP}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
