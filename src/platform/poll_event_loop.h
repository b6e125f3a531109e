#pragma once
// Timers, watches on readable descriptors and the event pump over one ppoll()
// on the program's own descriptors, for a program that draws through display
// connections of its own and needs no toolkit's loop. A pump with no watch
// enabled and no timer due makes no system call; a pump that waits makes one.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"

namespace tovrik {

class PollEventLoop final : public EventLoop {
 public:
  explicit PollEventLoop(Clock& clock) : clock_(clock) {}
  ~PollEventLoop() override;
  PollEventLoop(const PollEventLoop&) = delete;
  PollEventLoop& operator=(const PollEventLoop&) = delete;

  std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
  std::unique_ptr<ReadWatch> watchReadable(int fd, std::function<void()> onReadable) override;
  void pump() override;
  void pumpUntil(std::uint32_t deadline) override;

 private:
  class PollTimer;
  class PollWatch;
  // Fires each timer due at `now` once, earliest first; whether any fired.
  bool fireDue(std::uint32_t now);
  // The milliseconds from `now` until the earliest running timer is due, at
  // most `limit`; 0 when one is due already.
  std::int32_t untilNextDue(std::uint32_t now, std::int32_t limit) const;
  // One ppoll() over the enabled watches for at most timeoutMs, then the
  // handlers of those found readable; whether any ran. With no watch enabled
  // and no time to wait it makes no system call.
  bool pollWatches(std::int32_t timeoutMs);

  Clock& clock_;
  std::vector<PollTimer*> timers_;
  std::vector<PollWatch*> watches_;
  std::uint64_t nextSerial_ = 0;  // tells a watch apart from a later one at its address
};

}  // namespace tovrik
