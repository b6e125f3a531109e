#include "idle/holds/screen_saver_service.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <algorithm>

#include "idle/holds/screen_saver_object.h"

namespace tovrik {

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";

// Outside text as kept: control characters made spaces, cut to the length.
QString keptText(const QString& text) {
  QString kept = text.left(ScreenSaverService::kMaxTextLength);
  // Not half a character at the cut.
  if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  for (QChar& c : kept)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = QLatin1Char(' ');
  return kept.trimmed();
}

}  // namespace

ScreenSaverService::ScreenSaverService(QDBusConnection connection, std::function<void()> released)
    : connection_(std::move(connection)), released_(std::move(released)) {
  if (!connection_.isConnected()) return;
  // The objects first, so that a caller that sees the name finds them.
  for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) {
    auto object = std::make_unique<ScreenSaverObject>(*this);
    if (connection_.registerObject(path, object.get(), QDBusConnection::ExportScriptableSlots |
                                                            QDBusConnection::ExportNonScriptableSlots))
      objects_.push_back(std::move(object));
  }
  // Asked for once: taken now or left to the program that has it.
  QDBusConnectionInterface* bus = connection_.interface();
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus ? bus->registerService(kName, QDBusConnectionInterface::DontQueueService,
                                 QDBusConnectionInterface::DontAllowReplacement)
          : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
  owned_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
  if (!owned_) {
    for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) connection_.unregisterObject(path);
    objects_.clear();
    return;
  }
  callers_ = std::make_unique<QDBusServiceWatcher>();
  callers_->setConnection(connection_);
  callers_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(callers_.get(), &QDBusServiceWatcher::serviceUnregistered,
                   [this](const QString& caller) { callerLeft(caller); });
}

ScreenSaverService::~ScreenSaverService() {
  if (!owned_) return;
  callers_.reset();
  for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) connection_.unregisterObject(path);
  if (QDBusConnectionInterface* bus = connection_.interface()) bus->unregisterService(kName);
}

std::string ScreenSaverService::heldBy() const {
  if (held_.empty()) return {};
  const Inhibition& first = held_.begin()->second;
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
  held_.emplace(cookie, Inhibition{caller, keptText(application), keptText(reason)});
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
