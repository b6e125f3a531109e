#include "idle/holds/lock_watch.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QHash>
#include <utility>
#include <vector>

#include "idle/launcher/bus_calls.h"

namespace tovrik {

namespace {

constexpr const char* kLogin1 = "org.freedesktop.login1";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
// logind resolves this path to the caller's own session (or its user's
// graphical one) when asked, but announces a session's changes only from
// its real path.
constexpr const char* kOwnSession = "/org/freedesktop/login1/session/auto";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kLockedHint = "LockedHint";
constexpr const char* kGnomeScreenSaver = "org.gnome.ScreenSaver";
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";

// The answer's first value, when it is a reply.
QVariant firstValue(const QDBusMessage& answer) {
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
  return answer.arguments().first();
}

// The value of a Properties.Get answer.
QVariant propertyIn(const QDBusMessage& answer) {
  return firstValue(answer).value<QDBusVariant>().variant();
}

QDBusMessage waitedFor(QDBusPendingCall call) {
  call.waitForFinished();
  return call.reply();
}

// The real object path of this program's session; empty where logind names
// none.
QString ownSessionPath(const QDBusConnection& bus) {
  const QVariant id = propertyIn(waitedFor(askProperty(bus, kLogin1, kOwnSession, kSession, "Id")));
  if (id.typeId() != QMetaType::QString || id.toString().isEmpty()) return {};
  const QVariant path = firstValue(waitedFor(askBus(bus, kLogin1, kManagerPath, kManager, "GetSession", {id})));
  return path.value<QDBusObjectPath>().path();
}

class Watcher final : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  Watcher(std::optional<QDBusConnection> session, std::optional<QDBusConnection> system,
          std::function<void()> locked)
      : session_(std::move(session)), system_(std::move(system)), locked_(std::move(locked)) {
    if (session_) {
      // From any sender and any path, the senders checked against the names'
      // owners as followed here: the services announce from the paths they
      // serve, and the owners are followed in the order the bus tells of them.
      for (const char* name : {kGnomeScreenSaver, kScreenSaver}) {
        auto watcher = std::make_unique<QDBusServiceWatcher>(name, *session_,
                                                             QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
                         [this](const QString& service, const QString&, const QString& now) {
                           owners_[service] = now;
                         });
        owners_[name] = ownerOf(name);
        nameWatchers_.push_back(std::move(watcher));
      }
      session_->connect(QString(), QString(), kGnomeScreenSaver, "ActiveChanged", this,
                        SLOT(lockScreenChanged(bool)));
      session_->connect(QString(), QString(), kScreenSaver, "ActiveChanged", this,
                        SLOT(screenSaverChanged(bool)));
    }
    if (system_) {
      sessionPath_ = ownSessionPath(*system_);
      if (!sessionPath_.isEmpty()) {
        // Followed before it is read, so that no change falls between.
        system_->connect(kLogin1, sessionPath_, kProperties, "PropertiesChanged", this,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        const QVariant now =
            propertyIn(waitedFor(askProperty(*system_, kLogin1, sessionPath_, kSession, kLockedHint)));
        if (now.typeId() == QMetaType::Bool) logindLocked_ = now.toBool();
      }
    }
  }

  ~Watcher() override {
    if (session_) {
      session_->disconnect(QString(), QString(), kGnomeScreenSaver, "ActiveChanged", this,
                           SLOT(lockScreenChanged(bool)));
      session_->disconnect(QString(), QString(), kScreenSaver, "ActiveChanged", this,
                           SLOT(screenSaverChanged(bool)));
    }
    if (system_ && !sessionPath_.isEmpty())
      system_->disconnect(kLogin1, sessionPath_, kProperties, "PropertiesChanged", this,
                          SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  }

  bool logindLocked() const { return logindLocked_; }

 private Q_SLOTS:
  void lockScreenChanged(bool active) {
    if (active && fromOwnerOf(kGnomeScreenSaver)) locked_();
  }

  // The bus hands this program's own announcements back to it too, where its
  // own service holds the name: those tell of its own saver, not of a lock.
  void screenSaverChanged(bool active) {
    if (active && fromOwnerOf(kScreenSaver) && message().service() != session_->baseService()) locked_();
  }

  void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
    if (interface != kSession) return;
    if (changed.contains(kLockedHint)) {
      const QVariant value = changed.value(kLockedHint);
      if (value.typeId() == QMetaType::Bool) lockedHintIs(value.toBool());
      return;
    }
    if (!invalidated.contains(kLockedHint)) return;
    auto* pending =
        new QDBusPendingCallWatcher(askProperty(*system_, kLogin1, sessionPath_, kSession, kLockedHint), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
      done->deleteLater();
      const QVariant value = propertyIn(done->reply());
      if (value.typeId() == QMetaType::Bool) lockedHintIs(value.toBool());
    });
  }

 private:
  QString ownerOf(const QString& name) const {
    QDBusConnectionInterface* bus = session_->interface();
    if (!bus) return {};
    const QDBusReply<QString> owner = bus->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
  }

  // Whether the signal being handled comes from the name's owner.
  bool fromOwnerOf(const QString& name) const {
    const QString sender = message().service();
    return !sender.isEmpty() && owners_.value(name) == sender;
  }

  void lockedHintIs(bool now) {
    const bool turned = now && !logindLocked_;
    logindLocked_ = now;
    if (turned) locked_();
  }

  std::optional<QDBusConnection> session_;
  std::optional<QDBusConnection> system_;
  std::function<void()> locked_;
  std::vector<std::unique_ptr<QDBusServiceWatcher>> nameWatchers_;
  QHash<QString, QString> owners_;  // of the lock screen's and the screen saver's names
  QString sessionPath_;  // the real path of this program's session
  bool logindLocked_ = false;
};

}  // namespace

struct LockWatch::Parts {
  std::unique_ptr<Watcher> watcher;
};

LockWatch::LockWatch(std::function<void()> locked) : LockWatch(std::move(locked), sessionBus(), systemBus()) {}

LockWatch::LockWatch(std::function<void()> locked, std::optional<QDBusConnection> session,
                     std::optional<QDBusConnection> system)
    : parts_(std::make_unique<Parts>()) {
  parts_->watcher = std::make_unique<Watcher>(std::move(session), std::move(system), std::move(locked));
}

LockWatch::~LockWatch() = default;

bool LockWatch::locked() const { return parts_->watcher->logindLocked(); }

}  // namespace tovrik

#include "lock_watch.moc"
