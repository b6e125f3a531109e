#pragma once
// What the screen-saver service asks of the launcher beside inhibitions: the
// saver on and off, how long it has run, the session's idle time, and a lock
// of the session.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tovrik {

class ScreenSaverControl {
 public:
  virtual ~ScreenSaverControl() = default;
  // Starts the saver now (true) or ends the running one (false); whether a
  // saver runs afterwards (an ended one may take a moment to go: the service
  // waits for activeChanged(false)).
  virtual bool setActive(bool active) = 0;
  // Whether a saver runs, the launcher's own or one started by hand.
  virtual bool active() = 0;
  // The seconds the running saver has run; 0 when none runs.
  virtual std::uint32_t activeSeconds() = 0;
  // The seconds without input, where the idle source tells them; else, in
  // `why`, the reason it cannot be told.
  virtual std::optional<std::uint32_t> sessionIdleSeconds(std::string& why) = 0;
  // As input would: the running saver ends and the idle time counts again.
  virtual void simulateUserActivity() = 0;
  // Asks for the session to be locked; `answered` runs once with an empty
  // text when the lock was asked for, else with the reason it could not be.
  virtual void lock(std::function<void(const std::string& failure)> answered) = 0;
};

}  // namespace tovrik
