/*
 * Turns D-Bus calls into calls on the service, which keeps the inhibitions, and on the launcher's
 * control, which runs the saver. Each slot passes answering() first, and those that need the
 * control then pass controlled(). A check that fails has already sent the error, so the value its
 * slot returns is not sent. SetActive and Lock may answer after they return, from a copy of the
 * call.
 */
#include "idle/holds/screen_saver_object.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include "idle/holds/screen_saver_control.h"
#include "idle/holds/screen_saver_service.h"

namespace tovrik {

bool ScreenSaverObject::announcing() const { return always_ || service_.owned(); }

bool ScreenSaverObject::answering() {
  // While another program has the name, the bus hands this program no call
  // made to it: one that comes then was made to its own connection's name.
  if (announcing()) return true;
  sendErrorReply(QDBusError::UnknownObject,
                 QStringLiteral("the screen-saver service answers at %1 and %2 only")
                     .arg(ScreenSaverService::name(), ScreenSaverService::ownName()));
  return false;
}

bool ScreenSaverObject::controlled() {
  if (service_.control()) return true;
  sendErrorReply(QDBusError::Failed, QStringLiteral("tovrik-idle is still starting"));
  return false;
}

uint ScreenSaverObject::Inhibit(const QString& application_name, const QString& reason_for_inhibit) {
  if (!answering()) return 0;
  const unsigned cookie = service_.inhibit(message().service(), application_name, reason_for_inhibit);
  // inhibit() skips 0 when its count wraps, so 0 can only mean a refusal.
  if (cookie == 0)
    sendErrorReply(QDBusError::LimitsExceeded, "no more inhibitions are taken: this connection or all together hold the most they may");
  return cookie;
}

void ScreenSaverObject::UnInhibit(uint cookie) {
  // The caller's bus name goes along because a cookie ends only for the connection that took it;
  // for another's, the call still succeeds but changes nothing.
  if (answering()) service_.unInhibit(message().service(), cookie);
}

bool ScreenSaverObject::SetActive(bool e) {
  if (!answering() || !controlled()) return false;
  const bool runs = service_.control()->setActive(e);
  // An ended saver takes a moment to go: the answer waits for it.
  if (!e && runs) {
    // Without this, QtDBus would send `runs` as the reply on return. The held answer is false once
    // activeChanged(false) comes, or at the time limit whether a saver still runs.
    setDelayedReply(true);
    service_.answerAtEnd(connection(), message());
  }
  return runs;
}

bool ScreenSaverObject::GetActive() { return answering() && controlled() && service_.control()->active(); }

uint ScreenSaverObject::GetActiveTime() {
  if (!answering() || !controlled()) return 0;
  return service_.control()->activeSeconds();
}

uint ScreenSaverObject::GetSessionIdleTime() {
  if (!answering() || !controlled()) return 0;
  std::string why;
  const std::optional<std::uint32_t> seconds = service_.control()->sessionIdleSeconds(why);
  if (!seconds) sendErrorReply(QDBusError::NotSupported, QString::fromStdString(why));
  return seconds.value_or(0);
}

void ScreenSaverObject::SimulateUserActivity() {
  if (answering() && controlled()) service_.control()->simulateUserActivity();
}

void ScreenSaverObject::Lock() {
  if (!answering() || !controlled()) return;
  setDelayedReply(true);
  QDBusConnection bus = connection();
  const QDBusMessage call = message();
  // Captured by value: connection() and message() hold only while the slot runs, and the answer
  // may come later.
  service_.control()->lock([bus, call](const std::string& failure) {
    QDBusConnection(bus).send(failure.empty() ? call.createReply()
                                              : call.createErrorReply(QDBusError::Failed,
                                                                      QString::fromStdString(failure)));
  });
}

}  // namespace tovrik
