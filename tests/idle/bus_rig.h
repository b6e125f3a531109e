#pragma once
// The idle tests' session bus of their own, and waiting for what it brings:
// the event loop runs until a condition holds.

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <chrono>
#include <csignal>
#include <string>

namespace tovrik {

// Runs the event loop until the condition holds, for at most 20 s.
template <typename Condition>
bool eventually(Condition condition) {
  QDeadlineTimer deadline(20000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// Starts dbus-daemon as a session bus of the test's own; false when it does
// not start.
inline bool startPrivateBus(QProcess& bus) {
  bus.setProgram("dbus-daemon");
  bus.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1"});
  bus.start();
  return bus.waitForStarted(10000);
}

// The address it prints, within 20 s; empty when it prints none.
inline QString privateBusAddress(QProcess& bus) {
  QDeadlineTimer deadline(20000);
  while (!bus.canReadLine() && !deadline.hasExpired()) bus.waitForReadyRead(1000);
  return QString::fromUtf8(bus.readLine()).trimmed();
}

inline void endPrivateBus(QProcess& bus) {
  bus.terminate();
  if (!bus.waitForFinished(10000)) {
    bus.kill();
    bus.waitForFinished(10000);
  }
}

// The session bus of the test program's own for code that takes
// QDBusConnection::sessionBus(): Qt makes that connection once for the whole
// process and never another, so one bus serves every such test of the
// program, from the first that asks for it until the program ends.
class ProcessSessionBus {
 public:
  static ProcessSessionBus& get() {
    static ProcessSessionBus bus;
    return bus;
  }
  ~ProcessSessionBus() { end(); }
  ProcessSessionBus(const ProcessSessionBus&) = delete;
  ProcessSessionBus& operator=(const ProcessSessionBus&) = delete;

  // Empty when it did not start.
  const std::string& address() const { return address_; }

  // Ends it now, as when the session's bus goes.
  void end() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  ProcessSessionBus() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Ended with the test program however it ends, a death test's child
      // included.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      dup2(out[1], STDOUT_FILENO);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--print-address=1", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // Its address, one line, within 20 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string line;
    while (pid_ > 0 && line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd readable{out[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) break;
      char chunk[256];
      const ssize_t got = read(out[0], chunk, sizeof chunk);
      if (got <= 0) break;
      line.append(chunk, std::size_t(got));
    }
    close(out[0]);
    if (line.find('\n') == std::string::npos) {
      end();
      return;
    }
    address_ = line.substr(0, line.find('\n'));
  }

  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace tovrik
