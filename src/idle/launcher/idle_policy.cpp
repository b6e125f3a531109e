#include "idle/launcher/idle_policy.h"

namespace tovrik {

IdlePolicy::IdlePolicy(EventLoop& loop, std::int32_t delayMs, IdlePolicyHooks hooks)
    : delayMs_(delayMs), hooks_(std::move(hooks)), again_(loop.createTimer([this] { tryStart(); })) {}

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
  if (idle_ && !running_) again_->setInterval(delayMs_);
}

void IdlePolicy::saverEnded() {
  running_ = false;
  // The input that ended it, or the next one, begins the next idle period.
  idle_ = false;
  again_->setInterval(0);
}

void IdlePolicy::tryStart() {
  again_->setInterval(0);
  if (!idle_ || running_) return;
  if (!hooks_.heldOffBy().empty()) {
    again_->setInterval(delayMs_);
    return;
  }
  running_ = hooks_.startSaver();
  // A saver that could not start is tried at the next idle period.
  if (!running_) idle_ = false;
}

}  // namespace tovrik
