#pragma once
// The launcher's answers to the screen-saver service's calls: the saver
// started now or ended, its running time, the idle time as the source tells
// it, input simulated, and a lock of the session asked of logind.

#include <functional>
#include <string>

#include "idle/holds/screen_saver_control.h"

namespace tovrik {

class IdlePolicy;
class IdleSource;
class RunningSaver;

struct LauncherControlParts {
  IdlePolicy& policy;
  RunningSaver& running;
  IdleSource& source;
  // Empty unless the screen is locked, else what locks it.
  std::function<std::string()> lockedBy;
  // Asks logind for a lock; as ScreenSaverControl::lock.
  std::function<void(std::function<void(const std::string&)>)> lock;
  // One line for the launcher's messages.
  std::function<void(const std::string&)> say;
};

class LauncherControl final : public ScreenSaverControl {
 public:
  explicit LauncherControl(LauncherControlParts parts) : parts_(std::move(parts)) {}

  bool setActive(bool active) override;
  bool active() override;
  std::uint32_t activeSeconds() override;
  std::optional<std::uint32_t> sessionIdleSeconds(std::string& why) override;
  void simulateUserActivity() override;
  void lock(std::function<void(const std::string& failure)> answered) override;

 private:
  LauncherControlParts parts_;
};

}  // namespace tovrik
