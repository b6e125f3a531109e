#include "idle/launcher/idle_policy.h"

namespace tovrik {

IdlePolicy::IdlePolicy(EventLoop& loop, std::int32_t delayMs, IdlePolicyHooks hooks)
    : delayMs_(delayMs),
      hooks_(std::move(hooks)),
      again_(loop.createTimer([this] { tryStart(); })),
      quiet_(loop.createTimer([this] {
        quiet_->setInterval(0);
        tryStart();
      })) {}

void IdlePolicy::idle() {
  idle_ = true;
  tryStart();
}

void IdlePolicy::active() {
  idle_ = false;
  again_->setInterval(0);
}

void IdlePolicy::released() {
  // The idle period counts again from the release, as input would make it.
  if (idle_ && !anySaverRuns()) again_->setInterval(delayMs_);
}

void IdlePolicy::saverEnded(bool asked) {
  if (!running_) return;
  running_ = false;
  // The input that ended it, or the next one, begins the next idle period.
  idle_ = false;
  again_->setInterval(0);
  quietFromNow(asked);
}

void IdlePolicy::otherSaverRuns(bool runs) {
  if (runs == other_) return;
  other_ = runs;
  if (runs) {
    again_->setInterval(0);
    return;
  }
  // Whether the session is idle still is the source's to tell; the whole
  // delay passes first.
  if (!running_) quietFromNow(true);
}

bool IdlePolicy::activate() {
  if (anySaverRuns()) return true;
  if (hooks_.lockedBy && !hooks_.lockedBy().empty()) return false;
  again_->setInterval(0);
  running_ = hooks_.startSaver();
  return running_;
}

void IdlePolicy::setDelay(std::int32_t delayMs) {
  delayMs_ = delayMs;
  if (quiet_->interval() != 0) quiet_->setInterval(delayMs_);
}

void IdlePolicy::quietFromNow(bool restart) {
  quiet_->setInterval(delayMs_);
  if (restart && hooks_.restartCount) hooks_.restartCount();
}

void IdlePolicy::tryStart() {
  again_->setInterval(0);
  if (!idle_ || anySaverRuns() || quiet_->interval() != 0) return;
  std::string by = hooks_.lockedBy ? hooks_.lockedBy() : std::string();
  if (by.empty()) by = hooks_.heldOffBy();
  if (!by.empty()) {
    again_->setInterval(delayMs_);
    return;
  }
  running_ = hooks_.startSaver();
  // A saver that could not start is tried at the next idle period.
  if (!running_) idle_ = false;
}

}  // namespace tovrik
