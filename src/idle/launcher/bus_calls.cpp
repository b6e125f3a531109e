/*
 * Finds the two buses and sends method calls on them without blocking. Calls go through askBus,
 * which sets the timeout and forbids starting a service, and hand back a pending reply, so several
 * can be sent before the first is waited for. Only hasOwner waits for its answer itself.
 */
#include "idle/launcher/bus_calls.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <cstdlib>

namespace tovrik {

std::optional<QDBusConnection> sessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Checked before Qt is asked to connect, because with no address the D-Bus library may launch a
  // bus of its own. A variable set to nothing counts as unset.
  const bool named = (address && *address) ||
                     (runtime && *runtime && QFileInfo(QString::fromLocal8Bit(runtime) + "/bus").exists());
  if (!named) return std::nullopt;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  return bus;
}

std::optional<QDBusConnection> systemBus() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return std::nullopt;
  return bus;
}

QDBusPendingCall askBus(const QDBusConnection& bus, const QString& service, const QString& path,
                        const QString& interface, const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  call.setAutoStartService(false);
  return bus.asyncCall(call, kBusCallTimeoutMs);
}

QDBusPendingCall askProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& interface, const QString& property) {
  return askBus(bus, service, path, "org.freedesktop.DBus.Properties", "Get", {interface, property});
}

bool hasOwner(const QDBusConnection& bus, const QString& name) {
  QDBusPendingReply<bool> reply = askBus(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", "NameHasOwner", {name});
  reply.waitForFinished();
  // An error or a timeout reads as no owner.
  return reply.isValid() && reply.value();
}

}  // namespace tovrik
