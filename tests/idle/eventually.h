#pragma once
// Waiting in the idle tests for what the bus brings: the event loop runs until
// a condition holds.

#include <QCoreApplication>
#include <QDeadlineTimer>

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

}  // namespace tovrik
