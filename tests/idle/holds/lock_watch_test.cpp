// The lock watch on private buses: a stand-in logind on the one that stands
// for the system bus, which, as logind does, answers for its session at
// session/auto but announces the session's changes only from the session's
// real path; lock screens and screen savers on the one standing for the
// session bus. Signals one connection sends reach the watch in the order
// sent, so that a signal the watch must not count is followed by one it must:
// had it counted the first, the count shows it.

#include "idle/holds/lock_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>

#include "idle/bus_rig.h"

namespace tovrik {
namespace {

constexpr const char* kLogin1 = "org.freedesktop.login1";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kOwnPath = "/org/freedesktop/login1/session/c1";
constexpr const char* kOtherPath = "/org/freedesktop/login1/session/c2";
constexpr const char* kAutoPath = "/org/freedesktop/login1/session/auto";

// logind's Manager.GetSession and its sessions' Id and LockedHint, answered
// on a thread of its own while the watch waits for the answers on the
// test's.
class StandInLogind final : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString path = message.path();
    const bool own = path == kAutoPath || path == kOwnPath;
    if (message.interface() == "org.freedesktop.login1.Manager" && message.member() == "GetSession") {
      if (message.arguments().value(0).toString() != "c1") return false;
      connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kOwnPath))));
      return true;
    }
    if (message.interface() != "org.freedesktop.DBus.Properties" || message.member() != "Get" || !own ||
        message.arguments().value(0).toString() != kSession)
      return false;
    const QString property = message.arguments().value(1).toString();
    QVariant value;
    if (property == "Id") value = QString("c1");
    else if (property == "LockedHint") value = locked.load();
    else return false;
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  std::atomic<bool> locked{false};
};

class LockWatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "lock_watch_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    for (QProcess* bus : {&systemBus_, &sessionBus_}) {
      ASSERT_TRUE(startPrivateBus(*bus)) << "dbus-daemon could not be started";
    }
    systemAddress_ = privateBusAddress(systemBus_);
    sessionAddress_ = privateBusAddress(sessionBus_);
    ASSERT_FALSE(systemAddress_.isEmpty());
    ASSERT_FALSE(sessionAddress_.isEmpty());
    logindBus_ = connect(systemAddress_, "logind");
    // Registered first: the registration gives the object helpers of its
    // own, which move along with it.
    ASSERT_TRUE(logindBus_->registerVirtualObject("/org/freedesktop/login1", &logind_, QDBusConnection::SubPath));
    logind_.moveToThread(&logindThread_);
    logindThread_.start();
    ASSERT_TRUE(logindBus_->registerService(kLogin1));
    launcherBus_ = connect(sessionAddress_, "launcher");
  }

  void TearDown() override {
    watch_.reset();
    if (logindBus_) logindBus_->unregisterObject("/org/freedesktop/login1", QDBusConnection::UnregisterTree);
    logindThread_.quit();
    logindThread_.wait();
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    endPrivateBus(systemBus_);
    endPrivateBus(sessionBus_);
  }

  std::optional<QDBusConnection> connect(const QString& address, const QString& name) {
    names_.push_back(name);
    QDBusConnection connection = QDBusConnection::connectToBus(address, name);
    EXPECT_TRUE(connection.isConnected()) << name.toStdString();
    return connection;
  }

  void startWatch() {
    watch_ = std::make_unique<LockWatch>([this] { ++locks_; }, launcherBus_,
                                        connect(systemAddress_, "watch-system"));
  }

  // PropertiesChanged of a session, from logind's connection.
  void announce(const char* path, const QVariantMap& changed, const QStringList& invalidated = {}) {
    QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal.setArguments({QString(kSession), changed, invalidated});
    ASSERT_TRUE(logindBus_->send(signal));
  }
  void lockedHint(bool locked, const char* path = kOwnPath) {
    if (path == kOwnPath) logind_.locked = locked;
    announce(path, {{"LockedHint", locked}});
  }

  static void activeChanged(QDBusConnection& from, const char* interface, const char* path, bool active) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, "ActiveChanged");
    signal.setArguments({active});
    ASSERT_TRUE(from.send(signal));
  }

  bool locksReach(int count) {
    return eventually([&] { return locks_ >= count; });
  }

  QProcess systemBus_, sessionBus_;
  QString systemAddress_, sessionAddress_;
  QStringList names_;
  StandInLogind logind_;
  QThread logindThread_;
  std::optional<QDBusConnection> logindBus_, launcherBus_;
  std::unique_ptr<LockWatch> watch_;
  int locks_ = 0;
};

TEST_F(LockWatchTest, FollowsLogindsLockedHintOfItsOwnSession) {
  startWatch();
  EXPECT_FALSE(watch_->locked());
  lockedHint(true);
  ASSERT_TRUE(locksReach(1));
  EXPECT_TRUE(watch_->locked());
  // Unlocked, then locked again: a lock each time it turns true.
  lockedHint(false);
  lockedHint(true);
  ASSERT_TRUE(locksReach(2));
  EXPECT_TRUE(watch_->locked());
  lockedHint(false);
  ASSERT_TRUE(eventually([&] { return !watch_->locked(); }));
  EXPECT_EQ(locks_, 2);
}

TEST_F(LockWatchTest, ReadsTheLockedHintAtStart) {
  logind_.locked = true;
  startWatch();
  EXPECT_TRUE(watch_->locked());
  // Already locked: the same again is no new lock, an unlock and a lock are.
  lockedHint(true);
  lockedHint(false);
  lockedHint(true);
  ASSERT_TRUE(locksReach(1));
  EXPECT_EQ(locks_, 1);
}

TEST_F(LockWatchTest, ReadsAgainWhenTheHintIsOnlyInvalidated) {
  startWatch();
  logind_.locked = true;
  announce(kOwnPath, {}, {"LockedHint"});
  ASSERT_TRUE(locksReach(1));
  EXPECT_TRUE(watch_->locked());
}

TEST_F(LockWatchTest, IgnoresOtherSessionsAndOtherProperties) {
  startWatch();
  lockedHint(true, kOtherPath);
  announce(kOwnPath, {{"IdleHint", true}});
  // Counted, the other session's lock would make this unlock and lock a second.
  lockedHint(false);
  lockedHint(true);
  ASSERT_TRUE(locksReach(1));
  EXPECT_EQ(locks_, 1);
}

TEST_F(LockWatchTest, NoLogindMeansNotLocked) {
  logindBus_->unregisterService(kLogin1);
  startWatch();
  EXPECT_FALSE(watch_->locked());
}

// A lock screen's or a desktop's own screen saver's ActiveChanged: true is a
// lock, false is not.
struct Announcer {
  const char* name;
  const char* interface;
  const char* path;
};

void PrintTo(const Announcer& announcer, std::ostream* out) { *out << announcer.name << " at " << announcer.path; }

class LockWatchAnnouncerTest : public LockWatchTest, public ::testing::WithParamInterface<Announcer> {};

TEST_P(LockWatchAnnouncerTest, ActiveChangedTrueIsALock) {
  std::optional<QDBusConnection> desktop = connect(sessionAddress_, "desktop");
  ASSERT_TRUE(desktop->registerService(GetParam().name));
  startWatch();
  activeChanged(*desktop, GetParam().interface, GetParam().path, false);
  activeChanged(*desktop, GetParam().interface, GetParam().path, true);
  ASSERT_TRUE(locksReach(1));
  EXPECT_EQ(locks_, 1);
  EXPECT_FALSE(watch_->locked()) << "only logind tells whether the session is locked now";
}

INSTANTIATE_TEST_SUITE_P(
    Services, LockWatchAnnouncerTest,
    ::testing::Values(Announcer{"org.gnome.ScreenSaver", "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
                      Announcer{"org.freedesktop.ScreenSaver", "org.freedesktop.ScreenSaver",
                                "/org/freedesktop/ScreenSaver"},
                      Announcer{"org.freedesktop.ScreenSaver", "org.freedesktop.ScreenSaver", "/ScreenSaver"}),
    [](const auto& info) {
      return std::string(info.param.path == std::string("/ScreenSaver") ? "OlderPath" : "") +
             (std::string(info.param.name) == "org.gnome.ScreenSaver" ? "LockScreen" : "DesktopScreenSaver");
    });

TEST_F(LockWatchTest, ItsOwnScreenSaverServiceIsNoLock) {
  // The launcher's own connection holds the screen-saver service and tells of
  // its own saver; then, from the same connection, a lock screen's lock.
  ASSERT_TRUE(launcherBus_->registerService("org.freedesktop.ScreenSaver"));
  ASSERT_TRUE(launcherBus_->registerService("org.gnome.ScreenSaver"));
  startWatch();
  activeChanged(*launcherBus_, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", true);
  activeChanged(*launcherBus_, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", true);
  ASSERT_TRUE(locksReach(1));
  EXPECT_EQ(locks_, 1);
}

TEST_F(LockWatchTest, AProgramWithoutTheNameIsNoLock) {
  // It claims the service's announcement without holding the name; then the
  // same connection takes the lock screen's name and announces a lock.
  std::optional<QDBusConnection> other = connect(sessionAddress_, "other");
  startWatch();
  activeChanged(*other, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", true);
  ASSERT_TRUE(other->registerService("org.gnome.ScreenSaver"));
  // The watch follows the new owner once the bus has told it.
  QDBusConnection watchSide = *launcherBus_;
  ASSERT_TRUE(eventually([&] { return watchSide.interface()->isServiceRegistered("org.gnome.ScreenSaver").value(); }));
  activeChanged(*other, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", true);
  ASSERT_TRUE(locksReach(1));
  EXPECT_EQ(locks_, 1);
}

}  // namespace
}  // namespace tovrik
