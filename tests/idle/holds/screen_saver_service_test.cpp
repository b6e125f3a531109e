// The own screen-saver service on a private bus the fixture starts: callers
// are further connections to that bus, each with a name of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <memory>
#include <vector>

#include "idle/holds/screen_saver_service.h"
#include "idle/bus_rig.h"

namespace tovrik {
namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

class ScreenSaverServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "screen_saver_service_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(startPrivateBus(bus_)) << "dbus-daemon could not be started";
    address_ = privateBusAddress(bus_);
    ASSERT_FALSE(address_.isEmpty()) << "the bus told no address";
  }

  void TearDown() override {
    service_.reset();
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    endPrivateBus(bus_);
  }

  // A further connection to the bus, as another program.
  QDBusConnection connect(const QString& name) {
    connections_.push_back(name);
    QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
    EXPECT_TRUE(connection.isConnected()) << name.toStdString();
    return connection;
  }

  // The caller leaves the bus.
  static void leave(QDBusConnection& connection, const QString& name) {
    connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
  }

  void startService(unsigned lastCookie = 0) {
    service_ = std::make_unique<ScreenSaverService>(connect("service"), [this] { ++released_; }, lastCookie);
  }

  // A call to the service's name, its answer waited for while the service
  // runs on this thread.
  QDBusMessage call(QDBusConnection& from, const QString& path, const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(kName, path, kName, method);
    message.setArguments(args);
    QDBusPendingCall pending = from.asyncCall(message, 10000);
    EXPECT_TRUE(eventually([&] { return pending.isFinished(); }));
    return pending.reply();
  }

  unsigned inhibit(QDBusConnection& from, const QString& application, const QString& reason,
                   const QString& path = kPath) {
    const QDBusMessage answer = call(from, path, "Inhibit", {application, reason});
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    return answer.arguments().value(0).toUInt();
  }

  void unInhibit(QDBusConnection& from, unsigned cookie, const QString& path = kPath) {
    const QDBusMessage answer = call(from, path, "UnInhibit", {cookie});
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
  }

  static inline QCoreApplication* app_ = nullptr;
  QProcess bus_;
  QString address_;
  QStringList connections_;
  std::unique_ptr<ScreenSaverService> service_;
  int released_ = 0;
};

class ScreenSaverServicePathTest : public ScreenSaverServiceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenSaverServicePathTest, HoldsFromInhibitUntilUnInhibit) {
  startService();
  ASSERT_TRUE(service_->owned());
  QDBusConnection player = connect("player");
  const unsigned cookie = inhibit(player, "Film Player", "Playing a film", GetParam());
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Film Player (Playing a film)");
  unInhibit(player, cookie, GetParam());
  EXPECT_EQ(service_->heldBy(), "");
  EXPECT_EQ(released_, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ScreenSaverServicePathTest,
                         ::testing::Values("/org/freedesktop/ScreenSaver", "/ScreenSaver"));

TEST_F(ScreenSaverServiceTest, ReleasedOnlyWhenTheLastInhibitionEnds) {
  startService();
  QDBusConnection browser = connect("browser");
  QDBusConnection player = connect("player");
  const unsigned first = inhibit(browser, "Browser", "video");
  const unsigned second = inhibit(player, "Player", "film", "/ScreenSaver");
  EXPECT_NE(first, second);
  unInhibit(browser, first);
  EXPECT_EQ(released_, 0);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Player (film)");
  unInhibit(player, second, "/ScreenSaver");
  EXPECT_EQ(released_, 1);
  EXPECT_EQ(service_->heldBy(), "");
}

TEST_F(ScreenSaverServiceTest, ACallerLeavingTheBusEndsItsInhibitions) {
  startService();
  QDBusConnection browser = connect("browser");
  QDBusConnection player = connect("player");
  inhibit(browser, "Browser", "video");
  inhibit(browser, "Browser", "second video", "/ScreenSaver");
  inhibit(player, "Player", "film");
  // The connection closes once no object refers to it.
  leave(browser, "browser");
  ASSERT_TRUE(eventually([&] { return service_->heldBy() == "a program keeps the screen on: Player (film)"; }))
      << service_->heldBy();
  EXPECT_EQ(released_, 0);
  leave(player, "player");
  ASSERT_TRUE(eventually([&] { return released_ > 0; }));
  EXPECT_EQ(service_->heldBy(), "");
  // One release for the last leaving, none for the cookie it never gave back,
  // nor for any later look at the names that left.
  QDBusConnection other = connect("other");
  unInhibit(other, inhibit(other, "Other", "once more"));
  EXPECT_EQ(released_, 2);
}

struct ForeignCookie {
  bool fromOther;  // another caller gives it back, else the one that holds it
  int offset;      // from the held cookie; the held one is 0
};

// The case by its name, in test names and failure messages.
void PrintTo(const ForeignCookie& c, std::ostream* os) { *os << (c.fromOther ? "from another caller" : "from the caller") << ", offset " << c.offset; }

class ScreenSaverServiceCookieTest : public ScreenSaverServiceTest,
                                     public ::testing::WithParamInterface<ForeignCookie> {};

TEST_P(ScreenSaverServiceCookieTest, AnotherCookieChangesNothing) {
  startService();
  QDBusConnection player = connect("player");
  QDBusConnection other = connect("other");
  const unsigned cookie = inhibit(player, "Player", "film");
  unInhibit(GetParam().fromOther ? other : player, cookie + unsigned(GetParam().offset));
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Player (film)");
  EXPECT_EQ(released_, 0);
  unInhibit(player, cookie);
  EXPECT_EQ(released_, 1);
}

INSTANTIATE_TEST_SUITE_P(Cookies, ScreenSaverServiceCookieTest,
                         ::testing::Values(ForeignCookie{.fromOther = true, .offset = 0},
                                           ForeignCookie{.fromOther = false, .offset = 1000},
                                           ForeignCookie{.fromOther = false, .offset = -1}));

TEST_F(ScreenSaverServiceTest, AnotherCallersCookieGivenToIt) {
  startService();
  QDBusConnection player = connect("player");
  QDBusConnection other = connect("other");
  const unsigned theirs = inhibit(other, "Other", "theirs");
  const unsigned mine = inhibit(player, "Player", "film");
  unInhibit(player, theirs);
  unInhibit(other, mine);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Other (theirs) and 1 more");
  EXPECT_EQ(released_, 0);
}

TEST_F(ScreenSaverServiceTest, ACallerHoldsAtMostItsShareAndShortTexts) {
  startService();
  QDBusConnection player = connect("player");
  for (int n = 0; n < ScreenSaverService::kMaxPerCaller; ++n)
    EXPECT_NE(inhibit(player, QString(500, 'p') + "\n\x1b[2J", "film"), 0u) << n;
  const QDBusMessage refused = call(player, kPath, "Inhibit", {"Player", "one more"});
  EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  const std::string by = service_->heldBy();
  const std::string head = "a program keeps the screen on: ";
  ASSERT_EQ(by.rfind(head, 0), 0u) << by;
  const std::string application = by.substr(head.size(), by.find(" (") - head.size());
  EXPECT_EQ(application, std::string(ScreenSaverService::kMaxTextLength, 'p'));
  // Another caller still has its own share.
  QDBusConnection other = connect("other");
  EXPECT_NE(inhibit(other, "Other", "te\x1bxt\n"), 0u);
}

TEST_F(ScreenSaverServiceTest, AllCallersTogetherHoldAtMostTheTotal) {
  startService();
  constexpr int callers = ScreenSaverService::kMaxInhibitions / ScreenSaverService::kMaxPerCaller;
  std::vector<QDBusConnection> players;
  unsigned first = 0;
  for (int n = 0; n < callers; ++n) {
    players.push_back(connect("player" + QString::number(n)));
    for (int k = 0; k < ScreenSaverService::kMaxPerCaller; ++k) {
      const unsigned cookie = inhibit(players.back(), "Player", "film");
      ASSERT_NE(cookie, 0u);
      if (first == 0) first = cookie;
    }
  }
  QDBusConnection late = connect("late");
  EXPECT_EQ(call(late, kPath, "Inhibit", {"Late", "film"}).type(), QDBusMessage::ErrorMessage);
  // One given back makes room again.
  unInhibit(players.front(), first);
  EXPECT_NE(inhibit(late, "Late", "film"), 0u);
  // Full once more: the refused caller tries again once the flood has left,
  // and is held.
  QDBusConnection again = connect("again");
  EXPECT_EQ(call(again, kPath, "Inhibit", {"Again", "film"}).type(), QDBusMessage::ErrorMessage);
  for (int n = 0; n < callers; ++n) leave(players[std::size_t(n)], "player" + QString::number(n));
  ASSERT_TRUE(eventually([&] { return service_->heldBy() == "a program keeps the screen on: Late (film)"; }))
      << service_->heldBy();
  EXPECT_NE(inhibit(again, "Again", "film"), 0u);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Late (film) and 1 more");
}

TEST_F(ScreenSaverServiceTest, TheOldestIsNamedWhenTheCookiesWrap) {
  startService(~0u - 1);
  QDBusConnection player = connect("player");
  QDBusConnection browser = connect("browser");
  const unsigned last = inhibit(player, "Player", "film");
  const unsigned wrapped = inhibit(browser, "Browser", "video");
  EXPECT_EQ(last, ~0u);
  EXPECT_EQ(wrapped, 1u);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Player (film) and 1 more");
  unInhibit(player, last);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Browser (video)");
}

TEST_F(ScreenSaverServiceTest, ACallerThatLeavesBeforeItsInhibitIsSeenHoldsNothing) {
  startService();
  const QStringList before = connect("probe").interface()->registeredServiceNames().value();
  // Sent without waiting for the answer, by a program that ends at once;
  // the service reads the call only once the program has left the bus.
  QProcess sender;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  sender.setProcessEnvironment(environment);
  sender.start("dbus-send", {"--session", "--type=method_call", QString("--dest=") + kName, kPath,
                             QString(kName) + ".Inhibit", "string:Leaver", "string:gone"});
  ASSERT_TRUE(sender.waitForFinished(20000));
  ASSERT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
  QDBusConnection probe(QStringLiteral("probe"));
  QDeadlineTimer deadline(20000);
  while (probe.interface()->registeredServiceNames().value().size() > before.size() && !deadline.hasExpired())
    QThread::msleep(50);
  ASSERT_EQ(probe.interface()->registeredServiceNames().value().size(), before.size())
      << "the sender was still on the bus 20 s after it ended";
  ASSERT_TRUE(eventually([&] { return released_ > 0; })) << service_->heldBy();
  EXPECT_EQ(service_->heldBy(), "");
}

TEST_F(ScreenSaverServiceTest, ControlCharactersAreNotKept) {
  startService();
  QDBusConnection player = connect("player");
  unInhibit(player, inhibit(player, "Pla\x1byer", "fi\nlm\x07"));
  EXPECT_EQ(released_, 1);
  // Format characters (a direction override) and line and paragraph
  // separators too.
  const unsigned cookie = inhibit(player, QString::fromUtf8("Pla\u202Eyer"), QString::fromUtf8("fi\u2028l\u2029m"));
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Pla yer (fi l m)");
  // A name cut at the most kept loses no half of a character.
  unInhibit(player, cookie);
  inhibit(player, QString(ScreenSaverService::kMaxTextLength - 1, 'p') + QString::fromUtf8("\U0001F3AC"), "");
  EXPECT_EQ(service_->heldBy(),
            "a program keeps the screen on: " + std::string(ScreenSaverService::kMaxTextLength - 1, 'p'));
}

TEST_F(ScreenSaverServiceTest, TheNameIsTakenOnceTheProgramThatHadItLeaves) {
  QDBusConnection desktop = connect("desktop");
  ASSERT_TRUE(desktop.registerService(kName));
  startService();
  EXPECT_FALSE(service_->owned());
  leave(desktop, "desktop");
  ASSERT_TRUE(eventually([&] { return service_->owned(); }));
  QDBusConnection player = connect("player");
  EXPECT_EQ(player.interface()->serviceOwner(kName).value(), QDBusConnection(QStringLiteral("service")).baseService());
  unInhibit(player, inhibit(player, "Player", "film"));
  EXPECT_EQ(released_, 1);
}

TEST_F(ScreenSaverServiceTest, TheNameIsLeftToTheProgramThatHasIt) {
  QDBusConnection desktop = connect("desktop");
  ASSERT_TRUE(desktop.registerService(kName));
  startService();
  EXPECT_FALSE(service_->owned());
  QDBusConnection player = connect("player");
  // The call goes to the desktop's program, which offers no such object here.
  const QDBusMessage answer = call(player, kPath, "Inhibit", {"Player", "film"});
  EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(service_->heldBy(), "");
  EXPECT_EQ(desktop.interface()->serviceOwner(kName).value(), desktop.baseService());
  // Nor does the service answer at its own connection's name.
  QDBusConnection serviceConnection = QDBusConnection(QStringLiteral("service"));
  QDBusMessage direct = QDBusMessage::createMethodCall(serviceConnection.baseService(), kPath, kName, "Inhibit");
  direct.setArguments({"Player", "film"});
  QDBusPendingCall pending = player.asyncCall(direct, 10000);
  ASSERT_TRUE(eventually([&] { return pending.isFinished(); }));
  EXPECT_EQ(pending.reply().type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(service_->heldBy(), "");
}

}  // namespace
}  // namespace tovrik
