// Asking logind for a lock, on a private bus where a stand-in owns logind's
// name and answers as it is told.

#include "idle/launcher/session_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <optional>
#include <string>

#include "idle/bus_rig.h"

namespace tovrik {
namespace {

// logind's session objects: each call is noted, and answered with the
// error given, or with an empty reply.
class Login1Sessions final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  // Returning true tells Qt that the message is handled, so the reply has to be sent here; with
  // false Qt would answer the caller with an error of its own.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Noted as "path interface.member", the form the test compares with.
    calls.push_back((message.path() + " " + message.interface() + "." + message.member()).toStdString());
    connection.send(errorName.isEmpty() ? message.createReply()
                                        : message.createErrorReply(errorName, errorMessage));
    return true;
  }
  std::vector<std::string> calls;
  QString errorName;
  QString errorMessage;
};

struct LockCase {
  const char* name;
  bool bus;        // a system bus answers
  bool logind;     // logind owns its name on it
  const char* error;  // the error logind answers with; empty: none
  const char* says;   // the failure told; empty: none
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class SessionLockTest : public ::testing::TestWithParam<LockCase> {
 protected:
  // Qt allows one application object per process, so it is made once and kept for all cases. It
  // holds on to argc and argv by reference, which is why they are static.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "session_lock_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(startPrivateBus(bus_));
    address_ = privateBusAddress(bus_);
    ASSERT_FALSE(address_.isEmpty());
  }
  // Qt keeps connections by name for the whole process. Without these calls the next case's
  // connectToBus would get back the old connection, to a bus that has ended. A name the case never
  // connected is simply passed over.
  void TearDown() override {
    QDBusConnection::disconnectFromBus("logind");
    QDBusConnection::disconnectFromBus("launcher");
    endPrivateBus(bus_);
  }
  QProcess bus_;
  QString address_;
};

TEST_P(SessionLockTest, AsksLogindForTheSessionsLock) {
  const LockCase& c = GetParam();
  Login1Sessions sessions;
  sessions.errorName = c.error;
  sessions.errorMessage = "Caller does not belong to any known session";
  if (c.logind) {
    QDBusConnection logind = QDBusConnection::connectToBus(address_, "logind");
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
    // SubPath hands over calls to every path below this one, so a request for a wrong session
    // object would be noted too and fail the comparison at the end.
    ASSERT_TRUE(logind.registerVirtualObject("/org/freedesktop/login1/session", &sessions,
                                             QDBusConnection::SubPath));
  }
  // Left empty, it stands for a system bus that could not be reached.
  std::optional<QDBusConnection> system;
  if (c.bus) system = QDBusConnection::connectToBus(address_, "launcher");
  // Unset means no answer yet, while an empty string means the lock was granted; a plain string
  // could not tell the two apart.
  std::optional<std::string> failure;
  lockSession(system, [&](const std::string& why) { failure = why; });
  ASSERT_TRUE(eventually([&] { return failure.has_value(); }));
  if (std::string(c.says).empty()) {
    EXPECT_EQ(*failure, "");
  } else {
    // rfind with position 0 matches only at the very start, so the prefix must open the message;
    // the reason may follow anywhere.
    EXPECT_EQ(failure->rfind("no logind session to lock: ", 0), 0u) << *failure;
    EXPECT_NE(failure->find(c.says), std::string::npos) << *failure;
  }
  // Comparing the whole list also proves that exactly one call was made, even when it was answered
  // with an error.
  if (c.logind) {
    EXPECT_EQ(sessions.calls,
              std::vector<std::string>{"/org/freedesktop/login1/session/auto org.freedesktop.login1.Session.Lock"});
  }
}

// The second case expects the error's name and its message joined by ": ". In no_logind the bus
// runs but nobody owns the name, which must be told differently from having no bus at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionLockTest,
    ::testing::Values(LockCase{"locked", true, true, "", ""},
                      LockCase{"no_session", true, true, "org.freedesktop.login1.NoSessionForPID",
                               "org.freedesktop.login1.NoSessionForPID: Caller does not belong to any known session"},
                      LockCase{"no_logind", true, false, "", "logind does not run"},
                      LockCase{"no_system_bus", false, false, "", "no system bus answers"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
