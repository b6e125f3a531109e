#pragma once
// What keeps the saver away besides input, as desktop programs already ask
// for it: inhibitions held through the session bus's screen-saver service
// (tovrik-idle's own where no other program offers it), the session manager's
// idle inhibitors, logind's idle inhibitors, and a locked session.

#include <functional>
#include <memory>
#include <string>

namespace tovrik {

class SessionHolds {
 public:
  // `released` runs when the last inhibition held through tovrik-idle's own
  // screen-saver service ends (at its release or when its caller leaves the
  // bus).
  explicit SessionHolds(std::function<void()> released);
  ~SessionHolds();
  SessionHolds(const SessionHolds&) = delete;
  SessionHolds& operator=(const SessionHolds&) = delete;

  // Empty when nothing holds the saver off now; else what does, in a few
  // words.
  std::string heldOffBy();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tovrik
