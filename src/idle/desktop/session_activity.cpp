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
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kManagerPath = "/org/freedesktop/login1";

// The Active property in a Properties.Get answer, if it holds one.
std::optional<bool> activeIn(const QDBusMessage& answer) {
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
    return std::nullopt;
  const QVariant value = answer.arguments().first().value<QDBusVariant>().variant();
  if (value.typeId() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

// Follows the property on the system bus: PropertiesChanged of any session
// naming Active has the own session's value read again, without waiting. A
// Lock of any session counts as one coming for this one too: at worst the
// saver is woken for nothing.
class ActiveProperty final : public QObject {
  Q_OBJECT

 public:
  ActiveProperty(QDBusConnection bus, SessionActivityHandlers on)
      : bus_(std::move(bus)), on_(std::move(on)) {
    bus_.connect(kLogin1, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    bus_.connect(kLogin1, QString(), kSession, "Lock", this, SLOT(lockComing()));
    bus_.connect(kLogin1, kManagerPath, kManager, "PrepareForSleep", this, SLOT(sleepComing(bool)));
    QDBusPendingCall first = askProperty(bus_, kLogin1, kOwnSession, kSession, "Active");
    first.waitForFinished();
    if (const auto now = activeIn(first.reply())) active_ = *now;
  }
  ~ActiveProperty() override {
    bus_.disconnect(kLogin1, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged",
                    this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    bus_.disconnect(kLogin1, QString(), kSession, "Lock", this, SLOT(lockComing()));
    bus_.disconnect(kLogin1, kManagerPath, kManager, "PrepareForSleep", this,
                    SLOT(sleepComing(bool)));
  }

  bool active() const { return active_; }

 private Q_SLOTS:
  void lockComing() {
    if (on_.lockComing) on_.lockComing();
  }
  void sleepComing(bool start) {
    if (start) lockComing();
  }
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
                       if (on_.changed) on_.changed(active_);
                     });
  }

 private:
  QDBusConnection bus_;
  SessionActivityHandlers on_;
  bool active_ = true;
};

}  // namespace

struct SessionActivity::Parts {
  std::unique_ptr<ActiveProperty> property;
};

SessionActivity::SessionActivity(SessionActivityHandlers handlers)
    : parts_(std::make_unique<Parts>()) {
  if (auto bus = systemBus())
    parts_->property = std::make_unique<ActiveProperty>(*bus, std::move(handlers));
}

SessionActivity::~SessionActivity() = default;

bool SessionActivity::active() const {
  return !parts_->property || parts_->property->active();
}

}  // namespace tovrik

#include "session_activity.moc"
