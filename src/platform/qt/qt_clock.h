#pragma once
// Real time: a millisecond counter and the time of day.

#include <chrono>

#include "platform/clock.h"

namespace tovrik {

class QtClock final : public Clock {
 public:
  QtClock();
  std::uint32_t millis() override;
  double secondsSinceMidnight() override;

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace tovrik
