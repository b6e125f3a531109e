#pragma once
// Whether the session has been locked, as the programs that lock it say so:
// logind's LockedHint of this session (system bus), the lock screen's
// org.gnome.ScreenSaver ActiveChanged(true), and, where another program (a
// desktop's own) owns org.freedesktop.ScreenSaver, its ActiveChanged(true).
// A saver that runs when the session locks is ended by the caller.

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>

namespace tovrik {

class LockWatch {
 public:
  // `locked` runs inside the event loop each time the session becomes locked.
  explicit LockWatch(std::function<void()> locked);
  // The same on the buses given; none for a bus there is not.
  LockWatch(std::function<void()> locked, std::optional<QDBusConnection> session,
            std::optional<QDBusConnection> system);
  ~LockWatch();
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;

  // Whether logind says the session is locked now (read once at start, then
  // followed through its signals); false where no logind answers.
  bool locked() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tovrik
