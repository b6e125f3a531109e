#include "idle/holds/screen_saver_object.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include "idle/holds/screen_saver_service.h"

namespace tovrik {

uint ScreenSaverObject::Inhibit(const QString& application_name, const QString& reason_for_inhibit) {
  const unsigned cookie = service_.inhibit(message().service(), application_name, reason_for_inhibit);
  if (cookie == 0)
    sendErrorReply(QDBusError::LimitsExceeded, "no more inhibitions are taken: this connection or all together hold the most they may");
  return cookie;
}

void ScreenSaverObject::UnInhibit(uint cookie) { service_.unInhibit(message().service(), cookie); }

}  // namespace tovrik
