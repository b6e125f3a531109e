/*
 * Drives timers, posted events and descriptor watches from a simulated millisecond counter,
 * without real waiting. Callers own the timers and watches; the loop keeps bare pointers to them
 * in creation order, and whichever side is destroyed first detaches itself from the other. Pumping
 * drains events and ready watches, then fires due ticks one by one, draining again after each.
 * When pumpUntil finds nothing to run, it moves the clock to the next tick or the deadline.
 */
#include "platform/virtual_time.h"

#include <algorithm>
#include <cmath>

namespace tovrik {

class VirtualTime::VirtualTimer final : public Timer {
 public:
  VirtualTimer(VirtualTime& owner, std::function<void()> onTick)
      : owner_(&owner), onTick_(std::move(onTick)) {}
  ~VirtualTimer() override {
    if (owner_) std::erase(owner_->timers_, this);
  }
  void setInterval(std::int32_t ms) override {
    interval_ = std::max(ms, 0);
    // Setting the interval, even to the same value, restarts the wait from the current time.
    if (owner_) due_ = owner_->now_ + static_cast<std::uint32_t>(interval_);
  }
  std::int32_t interval() const override { return interval_; }

  VirtualTime* owner_;
  std::function<void()> onTick_;
  std::int32_t interval_ = 0;
  std::uint32_t due_ = 0;
};

class VirtualTime::VirtualWatch final : public ReadWatch {
 public:
  VirtualWatch(VirtualTime& owner, int fd, std::function<void()> onReadable)
      : owner_(&owner), fd_(fd), onReadable_(std::move(onReadable)) {}
  ~VirtualWatch() override {
    if (owner_) std::erase(owner_->watches_, this);
  }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }

  VirtualTime* owner_;
  int fd_;
  std::function<void()> onReadable_;
  bool enabled_ = true;
  bool readable_ = false;
};

VirtualTime::~VirtualTime() {
  for (VirtualTimer* t : timers_) t->owner_ = nullptr;
  for (VirtualWatch* w : watches_) w->owner_ = nullptr;
}

double VirtualTime::secondsSinceMidnight() {
  // Wraps at midnight: an offset of 86399 with the clock at 2500 ms gives 1.5.
  return std::fmod(midnightOffset_ + now_ / 1000.0, 86400.0);
}

std::unique_ptr<Timer> VirtualTime::createTimer(std::function<void()> onTick) {
  auto t = std::make_unique<VirtualTimer>(*this, std::move(onTick));
  timers_.push_back(t.get());
  return t;
}

std::unique_ptr<ReadWatch> VirtualTime::watchReadable(int fd, std::function<void()> onReadable) {
  auto w = std::make_unique<VirtualWatch>(*this, fd, std::move(onReadable));
  watches_.push_back(w.get());
  return w;
}

void VirtualTime::markReadable(int fd) {
  for (VirtualWatch* w : watches_)
    if (w->fd_ == fd) w->readable_ = true;
}

bool VirtualTime::runReadable() {
  // A handler may end or make watches: the next ready one is looked up afresh.
  bool ran = false;
  for (;;) {
    // The mark is cleared before the handler runs, so a handler that marks its descriptor again
    // gets another turn in this loop.
    const auto ready = std::find_if(watches_.begin(), watches_.end(), [](const VirtualWatch* w) {
      return w->enabled_ && w->readable_;
    });
    if (ready == watches_.end()) return ran;
    (*ready)->readable_ = false;
    (*ready)->onReadable_();
    ran = true;
  }
}

bool VirtualTime::runPending() {
  bool ran = false;
  for (;;) {
    const bool posted = runPosted();
    const bool readable = runReadable();
    if (!posted && !readable) return ran;
    ran = true;
  }
}

bool VirtualTime::runPosted() {
  bool ran = false;
  while (!posted_.empty()) {
    auto event = std::move(posted_.front());
    // Taken off the queue before it runs, since an event may post more; those run in this same
    // loop.
    posted_.pop_front();
    event();
    ran = true;
  }
  return ran;
}

bool VirtualTime::fireNextDue(std::uint32_t until) {
  VirtualTimer* next = nullptr;
  for (VirtualTimer* t : timers_) {  // earliest due first; on a tie, the timer made first
    if (t->interval_ <= 0) continue;
    if (millisBetween(until, t->due_) > 0) continue;
    if (!next || earlier(t->due_, next->due_)) next = t;
  }
  if (!next) return false;
  // An overdue tick fires at the current time; the clock is not turned back to its due time.
  if (millisBetween(now_, next->due_) > 0) now_ = next->due_;
  // Counted from the due time, not from now, and before the handler, which may set a new interval.
  // With interval 100, due 1000 and the clock at 1250, one pump fires three ticks and leaves 1300
  // due.
  next->due_ += static_cast<std::uint32_t>(next->interval_);
  next->onTick_();
  return true;
}

void VirtualTime::pump() {
  ++pumps_;
  runPending();
  while (fireNextDue(now_)) runPending();
}

void VirtualTime::pumpUntil(std::uint32_t deadline) {
  ++pumps_;
  bool ran = runPending();
  while (fireNextDue(now_)) {
    ran = true;
    runPending();
  }
  if (ran) return;
  // Nothing pending: sleep until the next tick or the deadline.
  if (fireNextDue(deadline)) {
    runPending();
    return;
  }
  // A deadline already past leaves the clock alone.
  if (millisBetween(now_, deadline) > 0) now_ = deadline;
}

}  // namespace tovrik
