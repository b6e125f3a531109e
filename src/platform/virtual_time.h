#pragma once
// A clock and event loop that run on virtual time: time moves only when a pump
// waits, timer ticks fire in order of their due time, and a watched descriptor
// is readable when the test says so, so a run is a pure function of its inputs.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"

namespace tovrik {

class VirtualTime final : public Clock, public EventLoop {
 public:
  explicit VirtualTime(std::uint32_t startMillis = 0, double startSecondsSinceMidnight = 0)
      : now_(startMillis), midnightOffset_(startSecondsSinceMidnight) {}
  ~VirtualTime() override;

  std::uint32_t millis() override { return now_; }
  double secondsSinceMidnight() override;

  std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
  std::unique_ptr<ReadWatch> watchReadable(int fd, std::function<void()> onReadable) override;
  void pump() override;
  void pumpUntil(std::uint32_t deadline) override;

  // Queues an event (input, say) for the next pump.
  void post(std::function<void()> event) { posted_.push_back(std::move(event)); }
  // Makes the descriptor readable: the next pump runs the handler of each
  // enabled watch on it once; a disabled watch runs it once enabled again.
  void markReadable(int fd);
  // Moves the clock without pumping (work that takes time between pumps).
  void advance(std::uint32_t ms) { now_ += ms; }
  // Number of pumps run so far.
  std::uint64_t pumps() const { return pumps_; }

 private:
  class VirtualTimer;
  class VirtualWatch;
  bool runPosted();
  // Runs the handlers of the enabled watches whose descriptor was made readable.
  bool runReadable();
  // Queued events and readable watches, until none is left.
  bool runPending();
  // Fires the earliest tick due at or before `until`; returns false when none is due.
  bool fireNextDue(std::uint32_t until);

  std::uint32_t now_;
  double midnightOffset_;
  std::uint64_t pumps_ = 0;
  std::deque<std::function<void()>> posted_;
  std::vector<VirtualTimer*> timers_;
  std::vector<VirtualWatch*> watches_;
};

}  // namespace tovrik
