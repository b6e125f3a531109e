/*
 * Counts milliseconds from construction on a steady clock, which changes to the system time cannot
 * move, and reads the local time of day separately.
 */
#include "platform/qt/qt_clock.h"

#include <QTime>

namespace tovrik {

QtClock::QtClock() : start_(std::chrono::steady_clock::now()) {}

std::uint32_t QtClock::millis() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  // Wraps to 0 after 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(ms.count());
}

double QtClock::secondsSinceMidnight() {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace tovrik
