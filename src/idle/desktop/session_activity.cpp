#include "idle/desktop/session_activity.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "idle/launcher/bus_calls.h"

namespace tovrik {

namespace {

constexpr const char* kLogin1 = "org.freedesktop.login1";
constexpr const char* kSession = "org.freedesktop.login1.Session";
// logind resolves this path to the caller's own session (or its user's
// graphical one); its signals come from the session's real path.
constexpr const char* kOwnSession = "/org/freedesktop/login1/session/auto";

// The Active property in a Properties.Get answer, if it holds one.
std::optional<bool> activeIn(const QDBusMessage& answer) {
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
    return std::nullopt;
  const QVariant value = answer.arguments().first().value<QDBusVariant>().variant();
  if (value.typeId() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

// Follows the property on the system bus: PropertiesChanged of any session
// naming Active has the own session's value read again, without waiting.
class ActiveProperty final : public QObject {
  Q_OBJECT

 public:
  ActiveProperty(QDBusConnection bus, std::function<void(bool)> changed)
      : bus_(std::move(bus)), changed_(std::move(changed)) {
    bus_.connect(kLogin1, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    QDBusPendingCall first = askProperty(bus_, kLogin1, kOwnSession, kSession, "Active");
    first.waitForFinished();
    if (const auto now = activeIn(first.reply())) active_ = *now;
  }
  ~ActiveProperty() override {
    bus_.disconnect(kLogin1, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged",
                    this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  }

  bool active() const { return active_; }

 private Q_SLOTS:
  void propertiesChanged(const QString& interface, const QVariantMap& changed,
                         const QStringList& invalidated) {
    if (interface != kSession || (!changed.contains("Active") && !invalidated.contains("Active")))
      return;
    auto* pending = new QDBusPendingCallWatcher(
        askProperty(bus_, kLogin1, kOwnSession, kSession, "Active"), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* done) {
                       done->deleteLater();
                       const auto now = activeIn(done->reply());
                       if (!now || *now == active_) return;
                       active_ = *now;
                       if (changed_) changed_(active_);
                     });
  }

 private:
  QDBusConnection bus_;
  std::function<void(bool)> changed_;
  bool active_ = true;
};

}  // namespace

struct SessionActivity::Parts {
  std::unique_ptr<ActiveProperty> property;
};

SessionActivity::SessionActivity(std::function<void(bool active)> changed)
    : parts_(std::make_unique<Parts>()) {
  if (auto bus = systemBus())
    parts_->property = std::make_unique<ActiveProperty>(*bus, std::move(changed));
}

SessionActivity::~SessionActivity() = default;

bool SessionActivity::active() const {
  return !parts_->property || parts_->property->active();
}

}  // namespace tovrik

#include "session_activity.moc"
