#include "idle/holds/screen_saver_object.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include "idle/holds/screen_saver_service.h"

namespace tovrik {

bool ScreenSaverObject::answering() {
  // While another program has the name, the bus hands this program no call
  // made to it: one that comes then was made to its own connection's name.
  if (service_.owned()) return true;
  sendErrorReply(QDBusError::UnknownObject,
                 QStringLiteral("the screen-saver service answers at %1 only").arg(ScreenSaverService::name()));
  return false;
}

uint ScreenSaverObject::Inhibit(const QString& application_name, const QString& reason_for_inhibit) {
  if (!answering()) return 0;
  const unsigned cookie = service_.inhibit(message().service(), application_name, reason_for_inhibit);
  if (cookie == 0)
    sendErrorReply(QDBusError::LimitsExceeded, "no more inhibitions are taken: this connection or all together hold the most they may");
  return cookie;
}

void ScreenSaverObject::UnInhibit(uint cookie) {
  if (answering()) service_.unInhibit(message().service(), cookie);
}

}  // namespace tovrik
