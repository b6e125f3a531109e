/*
 * Asks the launcher already running in the session to start or end the saver, and waits for its
 * answer. The bus, the owner of the name and the call itself are checked in turn, each failure
 * with its own line.
 */
#include "idle/launcher/launcher_command.h"

#include <QDBusMessage>
#include <QDBusPendingReply>

#include "idle/holds/screen_saver_service.h"
#include "idle/launcher/bus_calls.h"

namespace tovrik {

namespace {

// An answer to SetActive(false) waits until the saver has gone, for a while.
constexpr int kAnswerTimeoutMs = 20000;

}  // namespace

LauncherAnswer askRunningLauncher(const std::optional<QDBusConnection>& bus, bool active) {
  if (!bus) return {false, "no session bus, so no running tovrik-idle to ask"};
  // Asked first so that a launcher that does not run is told apart at once from one that does not
  // answer.
  if (!hasOwner(*bus, ScreenSaverService::ownName()))
    return {false, std::string("no tovrik-idle runs in this session (nothing owns ") +
                       ScreenSaverService::ownName() + " on the session bus)"};
  QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService::ownName(), ScreenSaverService::ownPath(),
                                                     ScreenSaverService::name(), "SetActive");
  call.setArguments({active});
  call.setAutoStartService(false);
  // Sent directly rather than through askBus, whose 1500 ms would be too short for a saver that is
  // slow to end.
  QDBusPendingReply<bool> reply = bus->asyncCall(call, kAnswerTimeoutMs);
  reply.waitForFinished();
  if (reply.isError())
    return {false, "the running tovrik-idle did not answer: " + reply.error().message().toStdString()};
  // The reply is read as whether the saver is active afterwards, so success means that it equals
  // what was asked: true after a start, false after an end.
  if (reply.value() == active) return {true, {}};
  return {false, active ? "the running tovrik-idle did not start the saver: the screen is locked, or the "
                          "saver could not start (its messages say which)"
                        : "the running tovrik-idle could not end the saver: it still runs"};
}

}  // namespace tovrik
