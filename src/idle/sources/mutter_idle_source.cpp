#include "idle/sources/mutter_idle_source.h"

#include <unistd.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>
#include <cstdio>
#include <utility>

#include "idle/launcher/bus_calls.h"

namespace tovrik {

namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";

[[noreturn]] void lost(const std::string& why) {
  std::fprintf(stderr, "tovrik-idle: %s\n", why.c_str());
  std::fflush(nullptr);
  _exit(1);
}

// Watches of the monitor: one for the idle time reaching the delay, which
// fires again at each idle period, and, once idle, one for the next input,
// which fires once. The monitor sends WatchFired to the watch's owner alone,
// so every one that comes is for a watch of ours.
class MutterIdleSource final : public QObject, public IdleSource {
  Q_OBJECT

 public:
  MutterIdleSource(QDBusConnection bus, QString owner) : bus_(std::move(bus)), owner_(std::move(owner)) {}

  ~MutterIdleSource() override {
    ownerWatch_.reset();
    bus_.disconnect(owner_, kPath, kMonitor, "WatchFired", this, SLOT(fired(uint)));
    for (const unsigned id : {idleWatch_, activeWatch_})
      if (id != 0 && id != kAsked) askBus(bus_, owner_, kPath, kMonitor, "RemoveWatch", {id}).waitForFinished();
  }

  void watch(std::int32_t delayMs, IdleHandlers handlers) override {
    handlers_ = std::move(handlers);
    // The compositor that serves the monitor went, and the session's display
    // with it.
    ownerWatch_ = std::make_unique<QDBusServiceWatcher>(kMonitor, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(ownerWatch_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString& now) {
                       if (now != owner_) lost("GNOME's idle monitor has left the session bus");
                     });
    bus_.connect(owner_, kPath, kMonitor, "WatchFired", this, SLOT(fired(uint)));
    // The session bus itself went, and the monitor's watches with it.
    bus_.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", this,
                 SLOT(busGone()));
    // Gone before the watch above began.
    if (!hasOwner(bus_, owner_)) lost("GNOME's idle monitor has left the session bus");
    addIdleWatch(delayMs);
  }

  void setDelay(std::int32_t delayMs) override {
    // While idle, once input has ended this idle period: a watch added now
    // would fire at once, the idle time being past it already.
    if (activeWatch_ != 0) {
      laterDelayMs_ = delayMs;
      return;
    }
    // A watch's interval is fixed: the old one goes, one with the new comes.
    removedWatch_ = std::exchange(idleWatch_, 0);
    if (removedWatch_ != 0) askBus(bus_, owner_, kPath, kMonitor, "RemoveWatch", {removedWatch_});
    addIdleWatch(delayMs);
  }

  const char* name() const override { return "org.gnome.Mutter.IdleMonitor"; }

  std::optional<std::int64_t> idleMilliseconds() override {
    QDBusPendingReply<qulonglong> idle = askBus(bus_, owner_, kPath, kMonitor, "GetIdletime");
    idle.waitForFinished();
    if (!idle.isValid()) return std::nullopt;
    return static_cast<std::int64_t>(idle.value());
  }

  // The monitor counts from now: its watch of input fires, and the idle
  // watch again after the delay.
  void restartCount() override { askBus(bus_, owner_, kPath, kMonitor, "ResetIdletime"); }

 private Q_SLOTS:
  void busGone() { lost("the session bus has gone, and GNOME's idle monitor with it"); }

  void fired(uint id) {
    // Sent before the monitor had the watch removed.
    if (id == removedWatch_) return;
    if (id == idleWatch_) {
      if (activeWatch_ == 0) addActiveWatch();
      if (handlers_.idle) handlers_.idle();
    } else if (activeWatch_ != 0) {
      activeWatch_ = 0;
      if (handlers_.active) handlers_.active();
      if (laterDelayMs_ >= 0) setDelay(std::exchange(laterDelayMs_, -1));
    }
  }

 private:
  void addIdleWatch(std::int32_t delayMs) {
    QDBusPendingReply<unsigned> added =
        askBus(bus_, owner_, kPath, kMonitor, "AddIdleWatch", {QVariant::fromValue(qulonglong(delayMs))});
    added.waitForFinished();
    if (!added.isValid()) lost("GNOME's idle monitor took no watch: " + added.error().message().toStdString());
    idleWatch_ = added.value();
  }

  void addActiveWatch() {
    activeWatch_ = kAsked;
    auto* pending = new QDBusPendingCallWatcher(askBus(bus_, owner_, kPath, kMonitor, "AddUserActiveWatch"), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
      const QDBusPendingReply<unsigned> reply = *done;
      done->deleteLater();
      // Unless it fired already (input came at once), it is the one to remove.
      if (activeWatch_ == kAsked) activeWatch_ = reply.isValid() ? reply.value() : 0;
    });
  }

  static constexpr unsigned kAsked = ~0u;  // asked for, its number not known yet
  QDBusConnection bus_;
  QString owner_;
  IdleHandlers handlers_;
  unsigned idleWatch_ = 0;
  unsigned activeWatch_ = 0;
  unsigned removedWatch_ = 0;  // the idle watch before the delay changed
  std::int32_t laterDelayMs_ = -1;  // the delay to watch for once input comes
  std::unique_ptr<QDBusServiceWatcher> ownerWatch_;
};

}  // namespace

std::unique_ptr<IdleSource> openMutterIdleSource() {
  const std::optional<QDBusConnection> bus = sessionBus();
  if (!bus) return nullptr;
  QDBusPendingReply<QString> owner = askBus(*bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "GetNameOwner", {kMonitor});
  owner.waitForFinished();
  if (!owner.isValid() || owner.value().isEmpty()) return nullptr;
  return std::make_unique<MutterIdleSource>(*bus, owner.value());
}

}  // namespace tovrik

#include "mutter_idle_source.moc"
