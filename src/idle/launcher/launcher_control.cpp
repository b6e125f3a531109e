/*
 * Carries out requests made from outside by passing them to the policy, the running saver and the
 * idle source. Starting goes through the policy, so its lock check applies, while ending goes
 * straight to the running saver.
 */
#include "idle/launcher/launcher_control.h"

#include <algorithm>

#include "idle/launcher/idle_policy.h"
#include "idle/launcher/running_saver.h"
#include "idle/sources/idle_source.h"

namespace tovrik {

bool LauncherControl::setActive(bool active) {
  if (!active) {
    parts_.running.end();
    // The result is the state afterwards, so true here means that the saver has not ended.
    return parts_.running.active();
  }
  if (parts_.policy.activate()) return true;
  // activate() tells only that no saver runs, so the lock is asked about again to name it.
  const std::string locked = parts_.lockedBy ? parts_.lockedBy() : std::string();
  if (!locked.empty() && parts_.say) parts_.say("the saver was asked for and not started: " + locked);
  return false;
}

bool LauncherControl::active() { return parts_.running.active(); }

std::uint32_t LauncherControl::activeSeconds() { return parts_.running.activeSeconds(); }

std::optional<std::uint32_t> LauncherControl::sessionIdleSeconds(std::string& why) {
  const std::optional<std::int64_t> ms = parts_.source.idleMilliseconds();
  if (!ms) {
    why = std::string("the idle time is not told here: ") + parts_.source.name() +
          " tells only when the session becomes idle, not for how long it has been";
    return std::nullopt;
  }
  // Whole seconds, rounded down: 1999 ms gives 1. A negative time counts as 0, since the cast
  // would make it huge.
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, *ms) / 1000);
}

void LauncherControl::simulateUserActivity() {
  parts_.running.end();
  parts_.source.restartCount();
}

void LauncherControl::lock(std::function<void(const std::string& failure)> answered) {
  parts_.lock(std::move(answered));
}

}  // namespace tovrik
