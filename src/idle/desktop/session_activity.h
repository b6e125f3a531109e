#pragma once
// Whether logind counts the session as active: in the foreground of its seat,
// not left for another user's session or another virtual terminal. Read from
// the session's Active property at start and again whenever logind announces
// that a session's Active changed. Where no logind answers, the session
// counts as active for good. Also told: when logind asks a session to lock or
// the machine is about to sleep, the moments a locker starts, in a session
// that is not active too.

#include <functional>
#include <memory>

namespace tovrik {

struct SessionActivityHandlers {
  // The new state, each time it changes.
  std::function<void(bool active)> changed;
  // logind asked a session to lock (its Lock signal), or the machine is
  // about to sleep (PrepareForSleep).
  std::function<void()> lockComing;
};

class SessionActivity {
 public:
  // The handlers run inside the event loop.
  explicit SessionActivity(SessionActivityHandlers handlers);
  ~SessionActivity();
  SessionActivity(const SessionActivity&) = delete;
  SessionActivity& operator=(const SessionActivity&) = delete;

  bool active() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tovrik
