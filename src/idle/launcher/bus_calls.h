#pragma once
// Calls tovrik-idle makes on the session and system buses: never to a program
// the bus would start for the call, and always bounded by a short timeout, so
// that a program that hangs holds nothing up for long.

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>
#include <optional>

namespace tovrik {

// How long a call may take before it counts as unanswered.
constexpr int kBusCallTimeoutMs = 1500;

// The session bus the session names (DBUS_SESSION_BUS_ADDRESS, or the bus in
// XDG_RUNTIME_DIR); none where there is none, rather than one started for us.
std::optional<QDBusConnection> sessionBus();
// The system bus, when one answers.
std::optional<QDBusConnection> systemBus();

// A method call sent now; its answer waited for with waitForFinished().
QDBusPendingCall askBus(const QDBusConnection& bus, const QString& service, const QString& path,
                        const QString& interface, const QString& method, const QVariantList& arguments = {});
// The property's value, read by Properties.Get.
QDBusPendingCall askProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& interface, const QString& property);

// Whether the name has an owner on the bus now.
bool hasOwner(const QDBusConnection& bus, const QString& name);

}  // namespace tovrik
