#include "idle/holds/session_holds.h"

#include <QDBusPendingReply>
#include <QDBusVariant>
#include <cstdio>
#include <optional>
#include <vector>

#include "idle/launcher/bus_calls.h"
#include "idle/holds/hold_answers.h"
#include "idle/holds/screen_saver_service.h"

namespace tovrik {

namespace {

// The session manager's inhibitor flag for idle.
constexpr unsigned kSessionManagerIdleFlag = 8;

constexpr const char* kLogin1 = "org.freedesktop.login1";

// One question asked on a bus, and how its answer reads.
struct Question {
  QDBusPendingCall call;
  std::function<bool(const QDBusMessage&)> holds;
  std::string because;
};

bool firstBool(const QDBusMessage& answer) {
  const QVariantList values = answer.arguments();
  return !values.isEmpty() && values.first().typeId() == QMetaType::Bool && values.first().toBool();
}

// The value of a Properties.Get answer.
QVariant propertyValue(const QDBusMessage& answer) {
  const QVariantList values = answer.arguments();
  if (values.isEmpty()) return {};
  return values.first().value<QDBusVariant>().variant();
}

}  // namespace

struct SessionHolds::Parts {
  std::optional<QDBusConnection> session;
  std::optional<QDBusConnection> system;
  std::unique_ptr<ScreenSaverService> service;
};

SessionHolds::SessionHolds(std::function<void()> released) : parts_(std::make_unique<Parts>()) {
  parts_->session = sessionBus();
  if (parts_->session) parts_->service = std::make_unique<ScreenSaverService>(*parts_->session, std::move(released));
  parts_->system = systemBus();
}

SessionHolds::~SessionHolds() = default;

std::string SessionHolds::heldOffBy() {
  // A session bus that has gone takes the inhibitions held through it along:
  // none of their programs can give them back. The other holds go on.
  if (parts_->session && !parts_->session->isConnected()) {
    std::fprintf(stderr, "tovrik-idle: the session bus has gone: programs can no longer hold the saver off through it\n");
    parts_->service.reset();
    parts_->session.reset();
  }
  if (parts_->service)
    if (std::string by = parts_->service->heldBy(); !by.empty()) return by;
  // Asked all at once, so that the wait is one timeout at most; names nobody
  // owns are answered at once by the bus itself.
  std::vector<Question> questions;
  if (const auto& bus = parts_->session) {
    questions.push_back({askBus(*bus, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                "org.gnome.SessionManager", "IsInhibited", {kSessionManagerIdleFlag}),
                         firstBool, "an idle inhibitor of the session manager"});
    questions.push_back({askBus(*bus, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver",
                                "GetActive"),
                         firstBool, "the session is locked"});
    // Where another program offers the screen-saver service, its own saver or
    // lock screen may be on.
    if (!parts_->service || !parts_->service->owned())
      questions.push_back({askBus(*bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                  "org.freedesktop.ScreenSaver", "GetActive"),
                           firstBool, "the session's screen saver or lock screen is on"});
  }
  if (const auto& bus = parts_->system) {
    questions.push_back({askProperty(*bus, kLogin1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                     "BlockInhibited"),
                         [](const QDBusMessage& answer) {
                           const QVariant value = propertyValue(answer);
                           return value.typeId() == QMetaType::QString &&
                                  blockedListHasIdle(value.toString().toStdString());
                         },
                         "an idle inhibitor of logind"});
    questions.push_back({askProperty(*bus, kLogin1, "/org/freedesktop/login1/session/auto",
                                     "org.freedesktop.login1.Session", "LockedHint"),
                         [](const QDBusMessage& answer) {
                           const QVariant value = propertyValue(answer);
                           return value.typeId() == QMetaType::Bool && value.toBool();
                         },
                         "the session is locked"});
  }
  std::string by;
  for (Question& question : questions) {
    question.call.waitForFinished();
    const QDBusMessage answer = question.call.reply();
    if (by.empty() && answer.type() == QDBusMessage::ReplyMessage && question.holds(answer)) by = question.because;
  }
  return by;
}

}  // namespace tovrik
