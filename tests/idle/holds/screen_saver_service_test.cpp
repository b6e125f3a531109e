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

#include "idle/holds/screen_saver_control.h"
#include "idle/holds/screen_saver_service.h"
#include "idle/bus_rig.h"
#include "idle/launcher/launcher_command.h"

namespace tovrik {
namespace {

// Both the bus name and the interface name. Calls sent to another name or path of the service
// still use it as their interface.
constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

class ScreenSaverServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps references to argc and argv, so they are static and outlive this
    // function. Each suite built on this fixture runs it again, and a process may have only one
    // application object, hence the check below.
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
    // The service goes while its connection is still registered, then the connections, then the
    // bus. Names that leave() has already dropped are still in the list; dropping them again does
    // nothing.
    service_.reset();
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    endPrivateBus(bus_);
  }

  // A further connection to the bus, as another program.
  QDBusConnection connect(const QString& name) {
    // Qt keeps connections by name for the whole process, and connectToBus hands back the old one
    // for a name in use. The name is noted here so that TearDown drops it and the next test's
    // "player" reaches its own bus.
    connections_.push_back(name);
    QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
    EXPECT_TRUE(connection.isConnected()) << name.toStdString();
    return connection;
  }

  // The caller leaves the bus.
  static void leave(QDBusConnection& connection, const QString& name) {
    // Two references keep a connection open: the caller's object, given up by overwriting it with
    // an unconnected one, and the one Qt keeps under the name. Another copy of the object would
    // keep the caller on the bus.
    connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
  }

  void startService(unsigned lastCookie = 0) {
    // Counting goes on from lastCookie, so a test can start it just before the wrap. The callback
    // runs on the test's thread, so released_ needs no lock, but it only rises while the event
    // loop runs.
    service_ = std::make_unique<ScreenSaverService>(connect("service"), [this] { ++released_; }, lastCookie);
  }

  // A call to the service's name, its answer waited for while the service
  // runs on this thread.
  QDBusMessage call(QDBusConnection& from, const QString& path, const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(kName, path, kName, method);
    message.setArguments(args);
    // The call's limit of 10 s lies below the 20 s of eventually, so an unanswered call ends as an
    // error reply. A call still pending would give an InvalidMessage from reply().
    QDBusPendingCall pending = from.asyncCall(message, 10000);
    EXPECT_TRUE(eventually([&] { return pending.isFinished(); }));
    return pending.reply();
  }

  unsigned inhibit(QDBusConnection& from, const QString& application, const QString& reason,
                   const QString& path = kPath) {
    const QDBusMessage answer = call(from, path, "Inhibit", {application, reason});
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    // An answer without arguments gives an invalid variant, which reads as 0; the tests take 0 as
    // no cookie.
    return answer.arguments().value(0).toUInt();
  }

  void unInhibit(QDBusConnection& from, unsigned cookie, const QString& path = kPath) {
    // The cookie stays unsigned so that it travels as D-Bus type u; an int would be sent as i. A
    // plain reply is expected even for a cookie the caller does not hold, so tests of that look at
    // heldBy() and released_ for the effect.
    const QDBusMessage answer = call(from, path, "UnInhibit", {cookie});
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
  }

  static inline QCoreApplication* app_ = nullptr;
  QProcess bus_;
  QString address_;
  QStringList connections_;
  std::unique_ptr<ScreenSaverService> service_;
  // Rises once when the last inhibition of all callers ends, not once for each cookie given back.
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

// The two inhibitions come in at different paths and still count together: giving back the
// browser's leaves the player's in force with released_ at 0, and only the end of the second
// brings it to 1.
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

// No call tells the service of a leaving, it learns of it from the bus, so the effect has to be
// waited for. The browser's two inhibitions, one at each path, go together while the player's
// stays.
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
  // The inner call runs first: the other caller takes a cookie and gives it straight back, which
  // moves released_ from 1 to 2. A late second release for the player would make it 3.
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
  // The offset is added in unsigned arithmetic, where -1 becomes ~0u and the sum wraps: a held
  // cookie of 5 with offset -1 gives 4.
  unInhibit(GetParam().fromOther ? other : player, cookie + unsigned(GetParam().offset));
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Player (film)");
  EXPECT_EQ(released_, 0);
  // The right cookie from the right caller must still work after the wrong attempt; a count of
  // exactly 1 shows that the attempt neither ended the inhibition nor used up its number.
  unInhibit(player, cookie);
  EXPECT_EQ(released_, 1);
}

// The first case gives the right number from the wrong caller, the other two a wrong number from
// the right caller.
INSTANTIATE_TEST_SUITE_P(Cookies, ScreenSaverServiceCookieTest,
                         ::testing::Values(ForeignCookie{.fromOther = true, .offset = 0},
                                           ForeignCookie{.fromOther = false, .offset = 1000},
                                           ForeignCookie{.fromOther = false, .offset = -1}));

// Both numbers are in force here and each is given back by the caller that does not hold it. A
// lookup by number alone would end both and release once.
TEST_F(ScreenSaverServiceTest, AnotherCallersCookieGivenToIt) {
  startService();
  QDBusConnection player = connect("player");
  QDBusConnection other = connect("other");
  const unsigned theirs = inhibit(other, "Other", "theirs");
  const unsigned mine = inhibit(player, "Player", "film");
  unInhibit(player, theirs);
  unInhibit(other, mine);
  // heldBy() names the oldest inhibition and counts the rest; Other asked first, so it is named
  // and the player is the 1 more.
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Other (theirs) and 1 more");
  EXPECT_EQ(released_, 0);
}

// One caller fills its share with overlong names that end in control characters. The request after
// that is refused with an error reply, not with a cookie of 0.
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
  // Cuts the application's name out of the sentence, from the end of head to the " (" that opens
  // the reason. The 500 letters must come out as exactly kMaxTextLength, with the newline and
  // escape sequence lying beyond the cut.
  const std::string application = by.substr(head.size(), by.find(" (") - head.size());
  EXPECT_EQ(application, std::string(ScreenSaverService::kMaxTextLength, 'p'));
  // Another caller still has its own share.
  QDBusConnection other = connect("other");
  // The first caller is still at its limit here, so this passes only if the share is counted by
  // caller. Control characters in the reason are no ground for a refusal.
  EXPECT_NE(inhibit(other, "Other", "te\x1bxt\n"), 0u);
}

TEST_F(ScreenSaverServiceTest, AllCallersTogetherHoldAtMostTheTotal) {
  startService();
  // The division has to come out even for these callers to fill the total. With a remainder some
  // room would be left, and the late caller's first request would get a cookie instead of an
  // error.
  constexpr int callers = ScreenSaverService::kMaxInhibitions / ScreenSaverService::kMaxPerCaller;
  std::vector<QDBusConnection> players;
  unsigned first = 0;
  for (int n = 0; n < callers; ++n) {
    players.push_back(connect("player" + QString::number(n)));
    for (int k = 0; k < ScreenSaverService::kMaxPerCaller; ++k) {
      const unsigned cookie = inhibit(players.back(), "Player", "film");
      ASSERT_NE(cookie, 0u);
      // No cookie is 0, as asserted just above, so 0 can stand for not yet set.
      if (first == 0) first = cookie;
    }
  }
  QDBusConnection late = connect("late");
  EXPECT_EQ(call(late, kPath, "Inhibit", {"Late", "film"}).type(), QDBusMessage::ErrorMessage);
  // One given back makes room again.
  unInhibit(players.front(), first);
  // Takes the one place just freed, so the total is reached again and the next newcomer is refused
  // as well.
  EXPECT_NE(inhibit(late, "Late", "film"), 0u);
  // Full once more: the refused caller tries again once the flood has left,
  // and is held.
  QDBusConnection again = connect("again");
  EXPECT_EQ(call(again, kPath, "Inhibit", {"Again", "film"}).type(), QDBusMessage::ErrorMessage);
  // The vector's elements are the only objects for these connections. They are passed by reference
  // and overwritten; a copy of one would leave that player on the bus with its inhibitions.
  for (int n = 0; n < callers; ++n) leave(players[std::size_t(n)], "player" + QString::number(n));
  // The whole sentence is compared because it turns to this only after the last player's leaving
  // has been handled: until then it names a Player or ends in a count of more.
  ASSERT_TRUE(eventually([&] { return service_->heldBy() == "a program keeps the screen on: Late (film)"; }))
      << service_->heldBy();
  EXPECT_NE(inhibit(again, "Again", "film"), 0u);
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Late (film) and 1 more");
}

// Starting from ~0u - 1, the first cookie is ~0u and the next is 1, as 0 is skipped. The older
// inhibition now has the larger number, so choosing the smallest cookie would name Browser; the
// order of arrival must decide.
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
  // Taken with the service and the probe already connected, so the sender's own name makes the
  // list longer by one until it has left.
  const QStringList before = connect("probe").interface()->registeredServiceNames().value();
  // Sent without waiting for the answer, by a program that ends at once;
  // the service reads the call only once the program has left the bus.
  QProcess sender;
  // dbus-send --session finds its bus through this variable; without it the call would go to the
  // session bus of whoever runs the test.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  sender.setProcessEnvironment(environment);
  sender.start("dbus-send", {"--session", "--type=method_call", QString("--dest=") + kName, kPath,
                             QString(kName) + ".Inhibit", "string:Leaver", "string:gone"});
  ASSERT_TRUE(sender.waitForFinished(20000));
  ASSERT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
  // Picks up the connection made above by its name and adds no new name to the bus, which would
  // upset the comparison of the counts.
  QDBusConnection probe(QStringLiteral("probe"));
  QDeadlineTimer deadline(20000);
  // This sleeps between looks instead of using eventually, which would run the event loop and let
  // the service read the Inhibit while the sender may still be on the bus.
  while (probe.interface()->registeredServiceNames().value().size() > before.size() && !deadline.hasExpired())
    QThread::msleep(50);
  ASSERT_EQ(probe.interface()->registeredServiceNames().value().size(), before.size())
      << "the sender was still on the bus 20 s after it ended";
  // An empty heldBy() alone would prove nothing, as it is empty before the call is read too. The
  // release shows that the inhibition was taken in and then ended.
  ASSERT_TRUE(eventually([&] { return released_ > 0; })) << service_->heldBy();
  EXPECT_EQ(service_->heldBy(), "");
}

TEST_F(ScreenSaverServiceTest, ControlCharactersAreNotKept) {
  startService();
  QDBusConnection player = connect("player");
  // The text is not looked at here: control characters must neither keep the call from being
  // answered nor the cookie from being given back.
  unInhibit(player, inhibit(player, "Pla\x1byer", "fi\nlm\x07"));
  EXPECT_EQ(released_, 1);
  // Format characters (a direction override) and line and paragraph
  // separators too.
  const unsigned cookie = inhibit(player, QString::fromUtf8("Pla\u202Eyer"), QString::fromUtf8("fi\u2028l\u2029m"));
  // Each of the three characters is replaced with one space and not dropped, so fi, l and m stay
  // apart.
  EXPECT_EQ(service_->heldBy(), "a program keeps the screen on: Pla yer (fi l m)");
  // A name cut at the most kept loses no half of a character.
  unInhibit(player, cookie);
  // The last character takes two UTF-16 units in a QString, so the name is one unit too long. A
  // cut at exactly kMaxTextLength would keep a lone surrogate; the whole character goes instead.
  // With an empty reason the parentheses are left out too.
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
  // Asks the bus itself who owns the name and compares that with the unique name of the service's
  // connection, so the result does not rest on owned() alone.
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
  // The service starting up must not have replaced the owner: the name still belongs to the
  // desktop's connection.
  EXPECT_EQ(desktop.interface()->serviceOwner(kName).value(), desktop.baseService());
  // Nor does the service answer at its own connection's name.
  QDBusConnection serviceConnection = QDBusConnection(QStringLiteral("service"));
  // The unique name reaches the service's connection whoever owns kName. The error and the empty
  // heldBy() below show that no caller can place an inhibition this way while another program has
  // the name.
  QDBusMessage direct = QDBusMessage::createMethodCall(serviceConnection.baseService(), kPath, kName, "Inhibit");
  direct.setArguments({"Player", "film"});
  QDBusPendingCall pending = player.asyncCall(direct, 10000);
  ASSERT_TRUE(eventually([&] { return pending.isFinished(); }));
  EXPECT_EQ(pending.reply().type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(service_->heldBy(), "");
}

// The launcher's side, as the tests set it: what it answers and what it was
// asked.
class FakeControl final : public ScreenSaverControl {
 public:
  // Notes the request, then answers whether a saver runs. "off" leaves running as it is, so the
  // answer stays true while a saver has yet to end, and the service holds back its reply until
  // activeChanged(false).
  bool setActive(bool active) override {
    asked.push_back(active ? "on" : "off");
    if (active) {
      if (refuse) return false;
      running = true;
    }
    // An end takes a moment: the test tells it with activeChanged(false).
    return running;
  }
  bool active() override { return running; }
  std::uint32_t activeSeconds() override { return running ? seconds : 0; }
  // The reason is filled in only when there is no value; the service passes it on as the error's
  // message.
  std::optional<std::uint32_t> sessionIdleSeconds(std::string& why) override {
    if (!idleSeconds) why = "the source tells no idle time";
    return idleSeconds;
  }
  void simulateUserActivity() override { asked.push_back("activity"); }
  // Answers before it returns. An empty lockFailure stands for success, other text for the failure
  // to report.
  void lock(std::function<void(const std::string&)> answered) override {
    asked.push_back("lock");
    answered(lockFailure);
  }

  bool running = false;
  bool refuse = false;
  std::uint32_t seconds = 42;
  std::optional<std::uint32_t> idleSeconds = 17;
  std::string lockFailure;
  // Only requests that do something are noted, in order; the three getters leave no entry.
  std::vector<std::string> asked;
};

// The service answers at this name and path as well, also while another program owns kName.
constexpr const char* kOwnName = "org.tovriki.tovrik.Idle";
constexpr const char* kOwnPath = "/org/tovriki/tovrik/Idle";

class ScreenSaverControlTest : public ScreenSaverServiceTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ScreenSaverServiceTest::SetUp();
    // An ASSERT that fails in the base SetUp only returns from that function. Without this check
    // the service would be started with no bus to connect to.
    if (HasFatalFailure()) return;
    startService();
    // The service gets a plain pointer. TearDown destroys the service before the fixture's members
    // go, so control_ outlives it.
    service_->setControl(&control_);
    caller_ = connect("caller");
  }

  // The call at the path, to the name that serves it.
  QDBusMessage at(const QString& path, const QString& method, const QVariantList& args = {}) {
    // The own path goes with the own name and the other two paths with kName; the interface is
    // kName for all three.
    QDBusMessage message =
        QDBusMessage::createMethodCall(path == kOwnPath ? kOwnName : kName, path, kName, method);
    message.setArguments(args);
    QDBusPendingCall pending = caller_.asyncCall(message, 20000);
    EXPECT_TRUE(eventually([&] { return pending.isFinished(); }));
    return pending.reply();
  }
  static QVariant first(const QDBusMessage& answer) { return answer.arguments().value(0); }

  FakeControl control_;
  // QDBusConnection has no default constructor, so this starts as an unconnected one until SetUp
  // has a bus to connect to.
  QDBusConnection caller_{QString()};
};

// The ActiveChanged signals on the bus, as dbus-monitor sees them: their
// paths and values, in order.
class ActiveChangedMonitor {
 public:
  explicit ActiveChangedMonitor(const QString& address) {
    monitor_.setProgram("dbus-monitor");
    monitor_.setArguments({"--address", address, "type='signal',member='ActiveChanged'"});
    monitor_.start();
    // It tells first that it lost its own name as it became a monitor: from
    // then on it sees every signal.
    EXPECT_TRUE(eventually([&] { return read().contains("member=NameLost"); })) << text_.toStdString();
  }
  ~ActiveChangedMonitor() {
    // dbus-monitor does not end by itself. Waiting after the kill keeps the QProcess from being
    // destroyed while its program still runs.
    monitor_.kill();
    monitor_.waitForFinished(10000);
  }
  // "PATH=true" or "PATH=false" for each seen so far.
  std::vector<std::string> seen() {
    std::vector<std::string> all;
    const QStringList lines = read().split('\n');
    // The value stands on the line after the signal's header, so the loop stops one line early. A
    // header with " path=/ScreenSaver;" followed by "boolean true" gives "/ScreenSaver=true": the
    // 6 steps over " path=", and section drops the type.
    for (int n = 0; n + 1 < lines.size(); ++n) {
      if (!lines[n].contains("member=ActiveChanged")) continue;
      const int at = lines[n].indexOf(" path=") + 6;
      const QString path = lines[n].mid(at, lines[n].indexOf(';', at) - at);
      all.push_back((path + "=" + lines[n + 1].trimmed().section(' ', 1)).toStdString());
    }
    return all;
  }

 private:
  // Reading the process hands out only what is new, so the text is gathered here and seen() goes
  // through all of it each time.
  const QString& read() {
    text_ += QString::fromUtf8(monitor_.readAllStandardOutput());
    return text_;
  }
  QProcess monitor_;
  QString text_;
};

TEST_P(ScreenSaverControlTest, EachMethodIsHandedToTheLauncher) {
  const QString path = GetParam();
  const QDBusMessage off = at(path, "GetActive");
  ASSERT_EQ(off.type(), QDBusMessage::ReplyMessage) << off.errorMessage().toStdString();
  EXPECT_EQ(first(off), QVariant(false));
  EXPECT_EQ(first(at(path, "GetActiveTime")).toUInt(), 0u);
  EXPECT_EQ(first(at(path, "SetActive", {true})), QVariant(true));
  EXPECT_EQ(first(at(path, "GetActive")), QVariant(true));
  EXPECT_EQ(first(at(path, "GetActiveTime")).toUInt(), 42u);
  EXPECT_EQ(first(at(path, "GetSessionIdleTime")).toUInt(), 17u);
  EXPECT_EQ(at(path, "SimulateUserActivity").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(at(path, "Lock").type(), QDBusMessage::ReplyMessage);
  // The calls to the getters above are absent, so the list is just the three requests, each handed
  // on once.
  EXPECT_EQ(control_.asked, (std::vector<std::string>{"on", "activity", "lock"}));
}

TEST_P(ScreenSaverControlTest, WhatTheLauncherCannotDoIsAnErrorSayingWhy) {
  const QString path = GetParam();
  // The fake's texts must arrive unchanged as the error's message. The error's name tells the
  // cases apart: NotSupported for what cannot be told, Failed for a lock that was tried.
  control_.idleSeconds.reset();
  const QDBusMessage idle = at(path, "GetSessionIdleTime");
  EXPECT_EQ(idle.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(idle.errorName(), "org.freedesktop.DBus.Error.NotSupported");
  EXPECT_EQ(idle.errorMessage(), "the source tells no idle time");
  control_.lockFailure = "no logind session to lock: logind does not run on the system bus";
  const QDBusMessage lock = at(path, "Lock");
  EXPECT_EQ(lock.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(lock.errorName(), "org.freedesktop.DBus.Error.Failed");
  EXPECT_EQ(lock.errorMessage().toStdString(), control_.lockFailure);
  // Refused (a locked screen): false, no error.
  control_.refuse = true;
  const QDBusMessage refused = at(path, "SetActive", {true});
  EXPECT_EQ(refused.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(first(refused), QVariant(false));
}

TEST_P(ScreenSaverControlTest, SetActiveFalseIsAnsweredOnceTheSaverHasGone) {
  const QString path = GetParam();
  control_.running = true;
  QDBusMessage message = QDBusMessage::createMethodCall(path == kOwnPath ? kOwnName : kName, path, kName, "SetActive");
  message.setArguments({false});
  QDBusPendingCall pending = caller_.asyncCall(message, 20000);
  ASSERT_TRUE(eventually([&] { return control_.asked.size() == 1; }));
  // Asked, and not answered while the saver still runs.
  for (int n = 0; n < 20; ++n) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(pending.isFinished());
  // The flag alone would not end the wait: the service answers the pending call when it is told of
  // the change.
  control_.running = false;
  service_->activeChanged(false);
  ASSERT_TRUE(eventually([&] { return pending.isFinished(); }));
  EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(first(pending.reply()), QVariant(false));
  // No saver: answered at once.
  EXPECT_EQ(first(at(path, "SetActive", {false})), QVariant(false));
}

// TEST_F runs this once and without a parameter, so GetParam() cannot be used here; the one run
// covers all three paths.
TEST_F(ScreenSaverControlTest, ActiveChangedIsSentAtEveryPath) {
  // The bus keeps no signals for later listeners, so the monitor has to be listening before the
  // first change is announced.
  ActiveChangedMonitor monitor(address_);
  service_->activeChanged(true);
  service_->activeChanged(false);
  // The order counts: one change goes out at all three paths, the own path last, before the next
  // change follows.
  const std::vector<std::string> expected{
      "/org/freedesktop/ScreenSaver=true", "/ScreenSaver=true", "/org/tovriki/tovrik/Idle=true",
      "/org/freedesktop/ScreenSaver=false", "/ScreenSaver=false", "/org/tovriki/tovrik/Idle=false"};
  ASSERT_TRUE(eventually([&] { return monitor.seen().size() >= expected.size(); }));
  EXPECT_EQ(monitor.seen(), expected);
}

TEST_P(ScreenSaverControlTest, IntrospectionListsEveryMethodAndTheSignal) {
  const QDBusMessage answer = [&] {
    QDBusMessage message = QDBusMessage::createMethodCall(GetParam() == QString(kOwnPath) ? kOwnName : kName,
                                                          GetParam(), "org.freedesktop.DBus.Introspectable",
                                                          "Introspect");
    QDBusPendingCall pending = caller_.asyncCall(message, 20000);
    EXPECT_TRUE(eventually([&] { return pending.isFinished(); }));
    return pending.reply();
  }();
  const QString xml = first(answer).toString();
  // The closing quote belongs to the text searched for: without it, GetActive would also be found
  // in GetActiveTime and its absence would go unseen.
  for (const char* member : {"<method name=\"Inhibit\"", "<method name=\"UnInhibit\"", "<method name=\"SetActive\"",
                             "<method name=\"GetActive\"", "<method name=\"GetActiveTime\"",
                             "<method name=\"GetSessionIdleTime\"", "<method name=\"SimulateUserActivity\"",
                             "<method name=\"Lock\"", "<signal name=\"ActiveChanged\""})
    EXPECT_TRUE(xml.contains(member)) << member << " missing in\n" << xml.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ScreenSaverControlTest,
                         ::testing::Values("/org/freedesktop/ScreenSaver", "/ScreenSaver", kOwnPath));

TEST_F(ScreenSaverServiceTest, ItsOwnNameAnswersWhileAnotherProgramHasTheService) {
  QDBusConnection desktop = connect("desktop");
  ASSERT_TRUE(desktop.registerService(kName));
  startService();
  FakeControl control;
  service_->setControl(&control);
  EXPECT_FALSE(service_->owned());
  QDBusConnection caller = connect("caller");
  QDBusMessage message = QDBusMessage::createMethodCall(kOwnName, kOwnPath, kName, "SetActive");
  message.setArguments({true});
  QDBusPendingCall pending = caller.asyncCall(message, 20000);
  ASSERT_TRUE(eventually([&] { return pending.isFinished(); }));
  EXPECT_EQ(pending.reply().arguments().value(0), QVariant(true)) << pending.reply().errorMessage().toStdString();
  // Its announcements go out at its own path only: the service's paths are
  // the other program's.
  ActiveChangedMonitor monitor(address_);
  service_->activeChanged(true);
  service_->activeChanged(false);
  // Two signals are enough to catch a stray one: the service's paths are announced before the own
  // path, so it would be among the first two and spoil the comparison.
  ASSERT_TRUE(eventually([&] { return monitor.seen().size() >= 2; }));
  EXPECT_EQ(monitor.seen(), (std::vector<std::string>{"/org/tovriki/tovrik/Idle=true", "/org/tovriki/tovrik/Idle=false"}));
}

struct CommandCase {
  const char* name;
  bool launcher;  // a launcher runs
  bool running;   // its saver runs before
  bool refuse;    // it refuses to start one
  bool activate;  // --activate, else --deactivate
  bool ok;
  const char* says;  // a part of the line when not ok
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class LauncherCommandTest : public ScreenSaverServiceTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(LauncherCommandTest, AsksTheRunningLauncher) {
  const CommandCase& c = GetParam();
  FakeControl control;
  control.running = c.running;
  control.refuse = c.refuse;
  if (c.launcher) {
    startService();
    service_->setControl(&control);
  }
  QDBusConnection caller = connect("caller");
  // Asked from a thread of its own, as the command waits for its answer while
  // the service answers on this one.
  LauncherAnswer answer;
  // The thread works on caller and answer by reference, so both must stay in place, and answer
  // unread, until it has ended.
  std::unique_ptr<QThread> asking(QThread::create([&] { answer = askRunningLauncher(caller, c.activate); }));
  asking->start();
  // An end is told once asked for, as the launcher does when its saver goes.
  ASSERT_TRUE(eventually([&] {
    // The condition also plays the launcher: once "off" has been noted and the saver still runs,
    // it ends it and tells the service, which frees the waiting command. With running now false
    // this happens only once; with no saver running it is not needed.
    if (!c.activate && control.asked.size() == 1 && control.running) {
      control.running = false;
      service_->activeChanged(false);
    }
    return asking->isFinished();
  }));
  asking->wait();
  EXPECT_EQ(answer.ok, c.ok) << answer.line;
  if (!c.ok) {
    EXPECT_NE(answer.line.find(c.says), std::string::npos) << answer.line;
    // The command's message has to fit on one line, whatever error lies behind it.
    EXPECT_EQ(answer.line.find('\n'), std::string::npos) << answer.line;
  }
  // Exactly one request arrives, also when a saver already runs or none does: the command does not
  // look first and skip the call.
  if (c.launcher) EXPECT_EQ(control.asked, std::vector<std::string>{c.activate ? "on" : "off"});
}

// The values follow the order of the fields. In activate_refused the fake returns false to "on",
// so ok is false although a launcher answered. The names become test names, which may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, LauncherCommandTest,
    ::testing::Values(CommandCase{"activate", true, false, false, true, true, ""},
                      CommandCase{"activate_running", true, true, false, true, true, ""},
                      CommandCase{"activate_refused", true, false, true, true, false, "did not start the saver"},
                      CommandCase{"deactivate", true, true, false, false, true, ""},
                      CommandCase{"deactivate_none", true, false, false, false, true, ""},
                      CommandCase{"activate_no_launcher", false, false, false, true, false, "no tovrik-idle runs"},
                      CommandCase{"deactivate_no_launcher", false, false, false, false, false, "no tovrik-idle runs"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik

