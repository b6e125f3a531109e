// GNOME's idle monitor as a source, against a stand-in monitor on a private
// session bus: idle when the idle watch fires, then active when the watch for
// the next input that idle asked for fires; and so on for every idle period.

#include "idle/sources/mutter_idle_source.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "idle/bus_rig.h"
#include "idle/launcher/bus_calls.h"

namespace tovrik {
namespace {

constexpr const char* kName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";

// The monitor's methods, answered on a thread of its own while the source
// waits for the answers on the test's: each watch gets
// the next number, and what was asked is kept for the test.
class StandInMonitor final : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kName)) return false;
    std::lock_guard lock(mutex_);
    owner_ = message.service();
    if (message.member() == "AddIdleWatch") {
      idleWatch_ = ++lastWatch_;
      connection.send(message.createReply(QVariant::fromValue(idleWatch_)));
    } else if (message.member() == "AddUserActiveWatch") {
      activeWatch_ = ++lastWatch_;
      connection.send(message.createReply(QVariant::fromValue(activeWatch_)));
    } else if (message.member() == "RemoveWatch") {
      connection.send(message.createReply());
    } else {
      return false;
    }
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  unsigned idleWatch() const { std::lock_guard lock(mutex_); return idleWatch_; }
  unsigned activeWatch() const { std::lock_guard lock(mutex_); return activeWatch_; }
  QString owner() const { std::lock_guard lock(mutex_); return owner_; }

 private:
  mutable std::mutex mutex_;
  unsigned lastWatch_ = 0, idleWatch_ = 0, activeWatch_ = 0;
  QString owner_;
};

class MutterIdleSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "mutter_idle_source_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    const std::string& address = ProcessSessionBus::get().address();
    ASSERT_FALSE(address.empty()) << "dbus-daemon could not be started";
    // The source takes the session bus the environment names.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    monitorBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address), "monitor"));
    ASSERT_TRUE(monitorBus_->isConnected());
    monitor_.moveToThread(&monitorThread_);
    monitorThread_.start();
    ASSERT_TRUE(monitorBus_->registerVirtualObject(kPath, &monitor_));
    ASSERT_TRUE(monitorBus_->registerService(kName));
  }

  // The bus stays for the next test: the monitor leaves it, its name freed
  // before that test asks for it again.
  void TearDown() override {
    source_.reset();
    if (monitorBus_) monitorBus_->unregisterObject(kPath);
    monitorThread_.quit();
    monitorThread_.wait();
    monitorBus_.reset();
    QDBusConnection::disconnectFromBus("monitor");
    if (const std::optional<QDBusConnection> bus = sessionBus()) {
      EXPECT_TRUE(eventually([&] { return !bus->interface()->isServiceRegistered(kName).value(); }))
          << "the stand-in monitor's name was still taken 20 s after it left";
    }
  }

  // The monitor fires the watch, to its owner alone.
  void fire(unsigned watch) {
    QDBusMessage fired = QDBusMessage::createTargetedSignal(monitor_.owner(), kPath, kName, "WatchFired");
    fired.setArguments({QVariant::fromValue(watch)});
    ASSERT_TRUE(monitorBus_->send(fired));
  }

  StandInMonitor monitor_;
  QThread monitorThread_;
  std::unique_ptr<QDBusConnection> monitorBus_;
  std::unique_ptr<IdleSource> source_;
};

TEST_F(MutterIdleSourceTest, EachIdlePeriodEndsWithTheNextInput) {
  source_ = openMutterIdleSource();
  ASSERT_NE(source_, nullptr) << "the stand-in monitor was not found";
  int idle = 0, active = 0;
  source_->watch(5000, IdleHandlers{[&idle] { ++idle; }, [&active] { ++active; }});
  ASSERT_NE(monitor_.idleWatch(), 0u);
  for (int period = 1; period <= 2; ++period) {
    const unsigned before = monitor_.activeWatch();
    fire(monitor_.idleWatch());
    ASSERT_TRUE(eventually([&] { return idle == period && monitor_.activeWatch() != before; }))
        << "period " << period << ": idle told " << idle << " times; no watch for the next input";
    fire(monitor_.activeWatch());
    ASSERT_TRUE(eventually([&] { return active == period; })) << "period " << period << ": no active";
  }
}

// With the session bus gone, no watch fires again: the source ends the
// program with one line rather than leave it without idle time.
TEST_F(MutterIdleSourceTest, TheSessionBusGoingEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        source_ = openMutterIdleSource();
        if (!source_) std::_Exit(3);
        source_->watch(5000, IdleHandlers{[] {}, [] {}});
        ProcessSessionBus::get().end();
        eventually([] { return false; });
        std::fputs("the program still ran 20 s after the session bus went\n", stderr);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(1), "the session bus has gone");
}

}  // namespace
}  // namespace tovrik
