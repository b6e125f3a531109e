#pragma once
// When to start the saver: once the idle source tells idle, unless the saver
// already runs or something holds it off. Held off, it looks again after each
// further delay while the session stays idle, and a delay after the last
// inhibition held through tovrik-idle's own service ends. A saver that ended
// is started again only at the next idle period, so a saver that fails at once
// is never restarted in a loop. Plain C++ on the platform's timers, so that it
// runs on virtual time in the tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace tovrik {

struct IdlePolicyHooks {
  // Empty when nothing holds the saver off, else what does.
  std::function<std::string()> heldOffBy;
  // Starts the saver; false when it could not be started.
  std::function<bool()> startSaver;
};

class IdlePolicy {
 public:
  IdlePolicy(EventLoop& loop, std::int32_t delayMs, IdlePolicyHooks hooks);

  // From the idle source.
  void idle();
  void active();
  // The last inhibition held through the own service ended.
  void released();
  // The saver that was started has ended, whatever its status.
  void saverEnded();
  // Another delay, for the looks again from now on.
  void setDelay(std::int32_t delayMs) { delayMs_ = delayMs; }

  bool saverRunning() const { return running_; }

 private:
  // Starts the saver unless something holds it off; held off, looks again
  // after a delay.
  void tryStart();

  std::int32_t delayMs_;
  IdlePolicyHooks hooks_;
  std::unique_ptr<Timer> again_;  // runs while idle and held off
  bool idle_ = false;             // idle told, and no input since
  bool running_ = false;          // a saver started by us runs
};

}  // namespace tovrik
