#pragma once
// Timers and the event pump. Timer ticks and input are delivered only inside a pump.

#include <cstdint>
#include <functional>
#include <memory>

namespace tovrik {

class Timer {
 public:
  virtual ~Timer() = default;
  // Period in milliseconds; 0 stops the timer.
  virtual void setInterval(std::int32_t ms) = 0;
  virtual std::int32_t interval() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTick) = 0;
  // Runs every pending event (timer ticks, input, repaints), then returns.
  virtual void pump() = 0;
  // Runs pending events; when there were none, sleeps until the next event or
  // until the clock reaches the deadline, runs what arrived, and returns.
  virtual void pumpUntil(std::uint32_t deadline) = 0;
};

}  // namespace tovrik
