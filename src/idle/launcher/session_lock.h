#pragma once
// Asks logind to lock this program's session, as `loginctl lock-session`
// does: the session's lock screen (or locker) then comes. The launcher never
// locks by itself; it asks for it when a program asks it to.

#include <QDBusConnection>
#include <functional>
#include <optional>
#include <string>

namespace tovrik {

// Calls Lock of logind's session "auto" (this program's session) on the
// system bus; `answered` runs once in the event loop with an empty text when
// logind took the call, else with one line saying why the session cannot be
// locked.
void lockSession(const std::optional<QDBusConnection>& system, std::function<void(const std::string&)> answered);

}  // namespace tovrik
