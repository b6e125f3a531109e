#pragma once
// The idle tests' session bus of their own, and waiting for what it brings:
// the event loop runs until a condition holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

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

}  // namespace tovrik
