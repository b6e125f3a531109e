#pragma once
// Real time: a millisecond counter and the time of day, and timers and the
// event pump over Qt's event loop.

#include <chrono>
#include <memory>

#include "platform/clock.h"
#include "platform/event_loop.h"

class QTimer;

namespace tovrik {

class QtClock final : public Clock {
 public:
  QtClock();
  std::uint32_t millis() override;
  double secondsSinceMidnight() override;

 private:
  std::chrono::steady_clock::time_point start_;
};

class QtEventLoop final : public EventLoop {
 public:
  explicit QtEventLoop(Clock& clock);
  ~QtEventLoop() override;
  std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
  void pump() override;
  void pumpUntil(std::uint32_t deadline) override;

 private:
  Clock& clock_;
  std::unique_ptr<QTimer> wake_;
};

}  // namespace tovrik
