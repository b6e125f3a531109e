/*
 * Sends logind one Lock call without waiting for it, and turns the outcome into a single text:
 * empty for success, else the reason. Without a system bus nothing is sent.
 */
#include "idle/launcher/session_lock.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "idle/launcher/bus_calls.h"

namespace tovrik {

void lockSession(const std::optional<QDBusConnection>& system, std::function<void(const std::string&)> answered) {
  if (!system) {
    answered("no logind session to lock: no system bus answers");
    return;
  }
  // The watcher has no parent, so the handler must free it; deleteLater() puts that off until the
  // signal it is still sending has returned.
  auto* pending = new QDBusPendingCallWatcher(
      askBus(*system, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
             "org.freedesktop.login1.Session", "Lock"));
  QObject::connect(pending, &QDBusPendingCallWatcher::finished,
                   [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                     done->deleteLater();
                     const QDBusPendingReply<> reply = *done;
                     if (!reply.isError()) {
                       answered({});
                       return;
                     }
                     const QDBusError error = reply.error();
                     // Both names mean that nobody owns logind's bus name; another error is given
                     // as its name and message, joined by ": ".
                     const std::string why =
                         error.type() == QDBusError::ServiceUnknown ||
                                 error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
                             ? std::string("logind does not run on the system bus")
                             : error.name().toStdString() + ": " + error.message().toStdString();
                     answered("no logind session to lock: " + why);
                   });
}

}  // namespace tovrik
