#pragma once
// Whether logind counts the session as active: in the foreground of its seat,
// not left for another user's session or another virtual terminal. Read from
// the session's Active property at start and again whenever logind announces
// that a session's Active changed. Where no logind answers, the session
// counts as active for good.

#include <functional>
#include <memory>

namespace tovrik {

class SessionActivity {
 public:
  // `changed` runs, inside the event loop, with the new state each time it changes.
  explicit SessionActivity(std::function<void(bool active)> changed);
  ~SessionActivity();
  SessionActivity(const SessionActivity&) = delete;
  SessionActivity& operator=(const SessionActivity&) = delete;

  bool active() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tovrik
