#include "idle/holds/screen_saver_service.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <algorithm>

#include "idle/holds/screen_saver_control.h"
#include "idle/holds/screen_saver_object.h"

namespace tovrik {

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kOwnName = "org.tovriki.tovrik.Idle";
constexpr const char* kOwnPath = "/org/tovriki/tovrik/Idle";
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver", kOwnPath};
// How long an answer to SetActive(false) waits for the saver to end.
constexpr int kEndWaitMs = 10000;

// Outside text as kept: control and format characters (direction overrides
// among them) and line and paragraph separators made spaces, cut to the
// length.
QString keptText(const QString& text) {
  QString kept = text.left(ScreenSaverService::kMaxTextLength);
  // Not half a character at the cut.
  if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  for (QChar& c : kept)
    switch (c.category()) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        c = QLatin1Char(' ');
        break;
      default:
        break;
    }
  return kept.trimmed();
}

}  // namespace

ScreenSaverService::ScreenSaverService(QDBusConnection connection, std::function<void()> released,
                                       unsigned lastCookie)
    : connection_(std::move(connection)), released_(std::move(released)), lastCookie_(lastCookie) {
  QDBusConnectionInterface* bus = connection_.isConnected() ? connection_.interface() : nullptr;
  if (!bus) return;
  // The objects first, so that a caller that sees the name finds them; they
  // answer only while this program has the name.
  for (const char* path : kPaths) {
    auto object = std::make_unique<ScreenSaverObject>(*this, path == kOwnPath);
    if (connection_.registerObject(path, object.get(),
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
      objects_.push_back(std::move(object));
  }
  waitLimit_ = std::make_unique<QTimer>();
  waitLimit_->setSingleShot(true);
  QObject::connect(waitLimit_.get(), &QTimer::timeout,
                   [this] { answerWaiting(control_ && control_->active()); });
  callers_ = std::make_unique<QDBusServiceWatcher>();
  callers_->setConnection(connection_);
  callers_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(callers_.get(), &QDBusServiceWatcher::serviceUnregistered,
                   [this](const QString& caller) { callerLeft(caller); });
  // In the name's queue while another program has it: the bus gives it to
  // this program once that one leaves.
  name_ = std::make_unique<QDBusServiceWatcher>(kName, connection_, QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(name_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                   [this](const QString&, const QString&, const QString& now) {
                     if (now == connection_.baseService()) owned_ = true;
                   });
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus->registerService(kName, QDBusConnectionInterface::QueueService,
                           QDBusConnectionInterface::DontAllowReplacement);
  if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) owned_ = true;
  // The launcher's own name, for its own commands; a second launcher on the
  // same bus waits in its queue.
  bus->registerService(kOwnName, QDBusConnectionInterface::QueueService,
                       QDBusConnectionInterface::DontAllowReplacement);
}

ScreenSaverService::~ScreenSaverService() {
  name_.reset();
  callers_.reset();
  waitLimit_.reset();
  if (!connection_.isConnected()) return;
  // The launcher ends, and its saver with it; its control may be gone.
  answerWaiting(false);
  for (const char* path : kPaths)
    if (connection_.objectRegisteredAt(path) &&
        std::any_of(objects_.begin(), objects_.end(),
                    [&](const auto& object) { return object.get() == connection_.objectRegisteredAt(path); }))
      connection_.unregisterObject(path);
  // Owned, or still waiting in the names' queues.
  if (QDBusConnectionInterface* bus = connection_.interface()) {
    bus->unregisterService(kName);
    bus->unregisterService(kOwnName);
  }
}

const char* ScreenSaverService::name() { return kName; }
const char* ScreenSaverService::ownName() { return kOwnName; }
const char* ScreenSaverService::ownPath() { return kOwnPath; }

ScreenSaverService* ScreenSaverService::exportedOn(const QDBusConnection& connection) {
  auto* object = qobject_cast<ScreenSaverObject*>(connection.objectRegisteredAt(kOwnPath));
  return object ? &object->service() : nullptr;
}

void ScreenSaverService::activeChanged(bool active) {
  for (const auto& object : objects_)
    if (object->announcing()) emit object->ActiveChanged(active);
  if (!active) answerWaiting(false);
}

void ScreenSaverService::answerAtEnd(const QDBusConnection& connection, const QDBusMessage& call) {
  waiting_.emplace_back(connection, call.createReply());
  if (!waitLimit_->isActive()) waitLimit_->start(kEndWaitMs);
}

void ScreenSaverService::answerWaiting(bool runs) {
  if (waitLimit_) waitLimit_->stop();
  for (auto& [connection, reply] : std::exchange(waiting_, {})) {
    reply << runs;
    connection.send(reply);
  }
}

std::string ScreenSaverService::heldBy() const {
  if (held_.empty()) return {};
  const Inhibition& first =
      std::min_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) {
        return a.second.taken < b.second.taken;
      })->second;
  std::string by = "a program keeps the screen on: " +
                   (first.application.isEmpty() ? std::string("(unnamed)") : first.application.toStdString());
  if (!first.reason.isEmpty()) by += " (" + first.reason.toStdString() + ")";
  if (held_.size() > 1) by += " and " + std::to_string(held_.size() - 1) + " more";
  return by;
}

unsigned ScreenSaverService::inhibit(const QString& caller, const QString& application, const QString& reason) {
  const auto ofCaller = std::count_if(held_.begin(), held_.end(),
                                      [&](const auto& entry) { return entry.second.caller == caller; });
  if (ofCaller >= kMaxPerCaller || held_.size() >= std::size_t(kMaxInhibitions)) return 0;
  unsigned cookie = lastCookie_;
  do ++cookie;
  while (cookie == 0 || held_.count(cookie));
  lastCookie_ = cookie;
  held_.emplace(cookie, Inhibition{caller, keptText(application), keptText(reason), taken_++});
  if (ofCaller == 0) {
    callers_->addWatchedService(caller);
    // A caller that left before the watch began is seen here: the bus answers
    // in the order it was asked.
    QDBusConnectionInterface* bus = connection_.interface();
    auto* pending = new QDBusPendingCallWatcher(bus->asyncCall("NameHasOwner", caller), callers_.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, [this, caller](QDBusPendingCallWatcher* done) {
      const QDBusPendingReply<bool> there = *done;
      done->deleteLater();
      if (there.isValid() && !there.value()) callerLeft(caller);
    });
  }
  return cookie;
}

void ScreenSaverService::unInhibit(const QString& caller, unsigned cookie) {
  const auto found = held_.find(cookie);
  // Another caller's cookie, or one not given, changes nothing.
  if (found == held_.end() || found->second.caller != caller) return;
  held_.erase(found);
  const bool callerHoldsMore = std::any_of(held_.begin(), held_.end(),
                                           [&](const auto& entry) { return entry.second.caller == caller; });
  if (!callerHoldsMore) callers_->removeWatchedService(caller);
  if (held_.empty() && released_) released_();
}

void ScreenSaverService::callerLeft(const QString& caller) {
  const std::size_t before = held_.size();
  forget(caller);
  callers_->removeWatchedService(caller);
  if (before > 0 && held_.empty() && released_) released_();
}

void ScreenSaverService::forget(const QString& caller) {
  for (auto entry = held_.begin(); entry != held_.end();)
    entry = entry->second.caller == caller ? held_.erase(entry) : std::next(entry);
}

}  // namespace tovrik
