#pragma once
// Timers, watches on readable file descriptors and the event pump. Timer ticks,
// readable descriptors and input are delivered only inside a pump.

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

// A watch on a file descriptor (a connection's socket): while enabled, a pump
// that finds it readable runs the handler, which is expected to read it.
// A new watch is enabled.
class ReadWatch {
 public:
  virtual ~ReadWatch() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTick) = 0;
  virtual std::unique_ptr<ReadWatch> watchReadable(int fd, std::function<void()> onReadable) = 0;
  // Runs every pending event (timer ticks, readable descriptors, input,
  // repaints), then returns.
  virtual void pump() = 0;
  // Runs pending events; when there were none, sleeps until the next event or
  // until the clock reaches the deadline, runs what arrived, and returns.
  virtual void pumpUntil(std::uint32_t deadline) = 0;
};

}  // namespace tovrik
