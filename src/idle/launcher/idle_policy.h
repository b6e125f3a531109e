#pragma once
// When to start the saver: once the idle source tells idle, unless a saver
// already runs (the launcher's own, or one started by hand) or something
// holds it off. Held off, it looks again after each further delay while the
// session stays idle, and a delay after the last inhibition held through
// tovrik-idle's own service ends. A saver that ended, whichever it was and
// however it ended, is followed by a whole delay in which none starts,
// whatever the source tells meanwhile; the source's count restarts then,
// unless it was the launcher's own that ended by itself or by input. The
// launcher's own is started again only at the next idle period, so that a
// saver that fails at once is never restarted in a loop. Asked to start one
// now, it does, held off or not, unless the screen is locked. Plain C++ on
// the platform's timers, so that it runs on virtual time in the tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace tovrik {

struct IdlePolicyHooks {
  // Empty when nothing holds the saver off, else what does; asked once the
  // screen is known not to be locked.
  std::function<std::string()> heldOffBy;
  // Starts the saver; false when it could not be started.
  std::function<bool()> startSaver;
  // Empty unless the screen is locked (no saver starts then, not even one
  // asked for), else what locks it; none when not given.
  std::function<std::string()> lockedBy;
  // The idle source's count restarts, as input would make it.
  std::function<void()> restartCount;
};

class IdlePolicy {
 public:
  IdlePolicy(EventLoop& loop, std::int32_t delayMs, IdlePolicyHooks hooks);

  // From the idle source.
  void idle();
  void active();
  // The last inhibition held through the own service ended.
  void released();
  // The saver that was started has ended, whatever its status; `asked`: it
  // was ended on request (not by input or by itself), and the source's count
  // restarts, so that the session is idle again a delay later.
  void saverEnded(bool asked = false);
  // A saver the launcher did not start (one started by hand) runs, or has
  // ended.
  void otherSaverRuns(bool runs);
  // Starts the saver now, whatever the idle time and the holds, unless the
  // screen is locked; whether a saver runs afterwards.
  bool activate();
  // Another delay, for the looks again from now on; a wait after an end
  // lasts the new delay from now.
  void setDelay(std::int32_t delayMs);

  // Whether the launcher's own saver runs.
  bool saverRunning() const { return running_; }
  // Whether any saver runs, the launcher's own or another.
  bool anySaverRuns() const { return running_ || other_; }

 private:
  // Starts the saver unless something holds it off; held off, looks again
  // after a delay.
  void tryStart();
  // A saver ended: none starts for a delay from now; `restart`: the source's
  // count restarts too.
  void quietFromNow(bool restart);

  std::int32_t delayMs_;
  IdlePolicyHooks hooks_;
  std::unique_ptr<Timer> again_;  // runs while idle and held off
  std::unique_ptr<Timer> quiet_;  // runs for a delay after a saver ended
  bool idle_ = false;             // idle told, and no input since
  bool running_ = false;          // a saver started by us runs
  bool other_ = false;            // a saver not started by us runs
};

}  // namespace tovrik
