#include "platform/poll_event_loop.h"

#include <poll.h>

#include <algorithm>
#include <ctime>

namespace tovrik {

class PollEventLoop::PollTimer final : public Timer {
 public:
  PollTimer(PollEventLoop& owner, std::function<void()> onTick)
      : owner_(&owner), onTick_(std::move(onTick)) {}
  ~PollTimer() override {
    if (owner_) std::erase(owner_->timers_, this);
  }
  void setInterval(std::int32_t ms) override {
    interval_ = std::max(ms, 0);
    if (owner_) due_ = owner_->clock_.millis() + static_cast<std::uint32_t>(interval_);
  }
  std::int32_t interval() const override { return interval_; }

  PollEventLoop* owner_;
  std::function<void()> onTick_;
  std::int32_t interval_ = 0;
  std::uint32_t due_ = 0;
};

class PollEventLoop::PollWatch final : public ReadWatch {
 public:
  PollWatch(PollEventLoop& owner, int fd, std::function<void()> onReadable)
      : owner_(&owner), fd_(fd), serial_(owner.nextSerial_++), onReadable_(std::move(onReadable)) {}
  ~PollWatch() override {
    if (owner_) std::erase(owner_->watches_, this);
  }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }

  PollEventLoop* owner_;
  int fd_;
  std::uint64_t serial_;
  std::function<void()> onReadable_;
  bool enabled_ = true;
};

PollEventLoop::~PollEventLoop() {
  for (PollTimer* t : timers_) t->owner_ = nullptr;
  for (PollWatch* w : watches_) w->owner_ = nullptr;
}

std::unique_ptr<Timer> PollEventLoop::createTimer(std::function<void()> onTick) {
  auto t = std::make_unique<PollTimer>(*this, std::move(onTick));
  timers_.push_back(t.get());
  return t;
}

std::unique_ptr<ReadWatch> PollEventLoop::watchReadable(int fd, std::function<void()> onReadable) {
  auto w = std::make_unique<PollWatch>(*this, fd, std::move(onReadable));
  watches_.push_back(w.get());
  return w;
}

bool PollEventLoop::fireDue(std::uint32_t now) {
  // A tick may stop, start, make or end timers: the next due one is looked up
  // afresh each time. Each fired timer is next due after `now`, so this ends.
  bool fired = false;
  for (;;) {
    PollTimer* next = nullptr;
    for (PollTimer* t : timers_) {  // earliest due first; on a tie, the timer made first
      if (t->interval_ <= 0 || earlier(now, t->due_)) continue;
      if (!next || earlier(t->due_, next->due_)) next = t;
    }
    if (!next) return fired;
    // A timer that fell behind takes up its rhythm from now instead of
    // catching up in a burst.
    const auto interval = static_cast<std::uint32_t>(next->interval_);
    next->due_ += interval;
    if (!earlier(now, next->due_)) next->due_ = now + interval;
    // A copy runs: the tick may end its own timer.
    const std::function<void()> tick = next->onTick_;
    tick();
    fired = true;
  }
}

std::int32_t PollEventLoop::untilNextDue(std::uint32_t now, std::int32_t limit) const {
  std::int32_t wait = limit;
  for (const PollTimer* t : timers_) {
    if (t->interval_ <= 0) continue;
    wait = std::min(wait, std::max(millisBetween(now, t->due_), 0));
  }
  return wait;
}

bool PollEventLoop::pollWatches(std::int32_t timeoutMs) {
  std::vector<pollfd> fds;
  std::vector<std::pair<PollWatch*, std::uint64_t>> polled;
  for (PollWatch* w : watches_) {
    if (!w->enabled_) continue;
    fds.push_back({w->fd_, POLLIN, 0});
    polled.emplace_back(w, w->serial_);
  }
  // Nothing to watch and no time to wait: no system call.
  if (fds.empty() && timeoutMs <= 0) return false;
  const timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1'000'000};
  // An interrupted wait simply ends early; the caller's loop looks at the clock.
  if (ppoll(fds.data(), fds.size(), &timeout, nullptr) <= 0) return false;
  bool ran = false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    // A handler before may have ended or disabled this watch.
    const auto [watch, serial] = polled[i];
    const auto alive = std::find(watches_.begin(), watches_.end(), watch);
    if (alive == watches_.end() || watch->serial_ != serial || !watch->enabled_) continue;
    // Hang-ups and errors too: the handler's read finds what happened. A copy
    // runs: the handler may end its own watch.
    const std::function<void()> readable = watch->onReadable_;
    readable();
    ran = true;
  }
  return ran;
}

void PollEventLoop::pump() {
  fireDue(clock_.millis());
  pollWatches(0);
}

void PollEventLoop::pumpUntil(std::uint32_t deadline) {
  const std::uint32_t now = clock_.millis();
  if (fireDue(now)) {
    pollWatches(0);
    return;
  }
  // Nothing due: one wait until a watched descriptor is readable, the next
  // tick or the deadline, whichever comes first.
  const std::int32_t toDeadline = std::max(millisBetween(now, deadline), 0);
  if (pollWatches(untilNextDue(now, toDeadline))) return;
  fireDue(clock_.millis());
}

}  // namespace tovrik
