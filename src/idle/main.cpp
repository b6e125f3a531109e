// tovrik-idle: starts the saver when the session has been idle for the delay.

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "idle/desktop/delay_choice.h"
#include "idle/desktop/desktop_delays.h"
#include "idle/desktop/session_activity.h"
#include "idle/holds/lock_watch.h"
#include "idle/holds/screen_saver_service.h"
#include "idle/holds/session_holds.h"
#include "idle/launcher/autostart_entry.h"
#include "idle/launcher/bus_calls.h"
#include "idle/launcher/ending_signals.h"
#include "idle/launcher/idle_options.h"
#include "idle/launcher/idle_policy.h"
#include "idle/launcher/launcher_command.h"
#include "idle/launcher/launcher_control.h"
#include "idle/launcher/running_saver.h"
#include "idle/launcher/saver_mark_watch.h"
#include "idle/launcher/saver_pause.h"
#include "idle/launcher/saver_process.h"
#include "idle/launcher/session_display.h"
#include "idle/launcher/session_lock.h"
#include "idle/sources/mutter_idle_source.h"
#include "platform/environment.h"
#include "platform/saver_mark.h"
#include "platform/program_end.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_event_loop.h"

namespace {

// Set in the environment, TOVRIK_DEBUG adds two kinds of line: where the idle time comes from, and
// what held the saver off at each look.
bool debugging() { return tovrik::environmentFlag("TOVRIK_DEBUG"); }

// The prefix and the newline are added here, so callers pass neither. It writes to stderr, which
// leaves stdout to the help, the version and a successful enable or disable.
void say(const std::string& line) { std::fprintf(stderr, "tovrik-idle: %s\n", line.c_str()); }

bool named(const char* variable) { return !tovrik::environmentValue(variable).empty(); }

// The display of the session: the Wayland compositor where one is named and
// answers, else the X display; `key` gets the name its savers' mark goes by.
std::unique_ptr<tovrik::SessionDisplay> openSessionDisplay(tovrik::EventLoop& loop, std::string& key) {
  using tovrik::environmentValue;
  if (named("WAYLAND_DISPLAY"))
    if (auto display = tovrik::openWaylandSessionDisplay(loop)) {
      key = tovrik::waylandDisplayKey(environmentValue("WAYLAND_DISPLAY"), environmentValue("XDG_RUNTIME_DIR"));
      return display;
    }
  if (named("DISPLAY")) {
    key = tovrik::x11DisplayKey(environmentValue("DISPLAY"));
    return tovrik::openX11SessionDisplay(loop);
  }
  return nullptr;
}

int run(const tovrik::IdleCommand& command, int argc, char** argv, tovrik::EndingSignals& endingSignals) {
  using namespace tovrik;
  QCoreApplication app(argc, argv);

  QtClock clock;
  QtEventLoop events(clock);
  std::string displayKey;
  const std::unique_ptr<SessionDisplay> display = openSessionDisplay(events, displayKey);
  if (!display) {
    say("no display could be opened");
    return 1;
  }
  if (const std::string taken = display->claim(); !taken.empty()) {
    say(taken);
    return 1;
  }
  // GNOME's idle monitor first: its watches keep to the session manager's
  // inhibitors on X11 and Wayland alike.
  endingSignals.startingUp("the session bus");
  std::unique_ptr<IdleSource> source = openMutterIdleSource();
  const bool gnome = source != nullptr;
  if (!source) source = display->idleSource();
  if (!source) {
    say("the display tells no idle time: it offers neither an idle protocol nor an idle monitor");
    return 1;
  }
  if (debugging()) say(std::string("idle time from ") + source->name());
  endingSignals.startingUp("the desktop's settings");

  // The delay beside the desktop's own blanking and locking, chosen again
  // when the desktop's settings change: the next idle period has the new one.
  SessionDesktops desktops = sessionDesktopsFromEnvironment();
  desktops.gnome = desktops.gnome || gnome;
  const std::optional<int> given = command.delayGiven ? std::optional<int>(command.delaySeconds) : std::nullopt;
  IdlePolicy* policyPtr = nullptr;
  DelayChoice choice{};
  std::unique_ptr<DesktopDelays> desktopDelays;
  desktopDelays = std::make_unique<DesktopDelays>(desktops, [&] {
    const DelayChoice now = chooseDelay(given, desktopDelays->events());
    if (!policyPtr || (now.seconds == choice.seconds && now.line == choice.line)) return;
    if (now.seconds != choice.seconds) {
      source->setDelay(now.seconds * 1000);
      policyPtr->setDelay(now.seconds * 1000);
    }
    choice = now;
    if (!now.line.empty()) say("the desktop's settings changed: " + now.line);
  });
  choice = chooseDelay(given, desktopDelays->events());
  if (!choice.line.empty()) say(choice.line);
  const std::int32_t delayMs = choice.seconds * 1000;

  // Which saver runs, the launcher's own or one started by hand; each start
  // and end is announced on the bus and told to the display.
  // The service is looked up at each use: it goes with the session bus.
  const std::optional<QDBusConnection> bus = sessionBus();
  const auto service = [&bus]() -> ScreenSaverService* {
    return bus ? ScreenSaverService::exportedOn(*bus) : nullptr;
  };
  RunningSaver running(
      clock,
      [&service, &display](bool active) {
        if (debugging()) say(active ? "a saver runs" : "no saver runs");
        display->saverRunning(active);
        if (ScreenSaverService* now = service()) now->activeChanged(active);
      },
      [&policyPtr](bool runs) {
        if (runs && debugging()) say("a saver started by hand runs");
        if (policyPtr) policyPtr->otherSaverRuns(runs);
      });
  SaverProcess saver(saverBesideThisProgram(), [&policyPtr, &display, &running](int status) {
    // Ended as asked (SetActive(false), a reset, a lock) is no failure.
    const bool asked = running.ownEndAsked();
    if (status != 0 && !(asked && status == 128 + SIGTERM)) {
      display->confirmConnected();
      say("the saver ended with status " + std::to_string(status));
    }
    running.ownEnded();
    if (policyPtr) policyPtr->saverEnded(asked);
  });
  endingSignals.startingUp("the session bus");
  // While logind says the session is not active (another session or virtual
  // terminal in front), no saver starts and the one running is held stopped;
  // it runs again for a locker that may start (a lock asked, a sleep coming).
  SaverPause pause([&saver] { return saver.processId(); });
  SessionActivity session({[&pause](bool active) { active ? pause.resume() : pause.stop(); },
                           [&pause] { pause.resume(); }});
  // A lock screen ends the saver that runs, whichever it is, and none starts
  // while the session is locked.
  LockWatch lockWatch([&running] {
    if (running.active()) {
      if (debugging()) say("the session was locked: the saver ends");
      running.end();
    }
  });
  SessionHolds holds([&policyPtr] {
    if (policyPtr) policyPtr->released();
  });
  const auto lockedBy = [&lockWatch, &display]() -> std::string {
    if (lockWatch.locked()) return "the session is locked";
    return display->lockedBy();
  };
  IdlePolicy policy(events, delayMs,
                    IdlePolicyHooks{[&holds, &session] {
                                      std::string by = session.active()
                                                           ? holds.heldOffBy()
                                                           : "the session is not active";
                                      if (!by.empty() && debugging()) say("held off by " + by);
                                      return by;
                                    },
                                    [&saver, &running] {
                                      if (debugging()) say("the saver starts");
                                      if (!saver.start()) return false;
                                      running.ownStarted(saver.processId());
                                      return true;
                                    },
                                    [lockedBy] {
                                      std::string by = lockedBy();
                                      if (!by.empty() && debugging()) say("held off by " + by);
                                      return by;
                                    },
                                    [&source] { source->restartCount(); }});
  policyPtr = &policy;
  // A client that resets the display's screen saver ends the running saver,
  // as input would.
  display->onScreenSaverReset([&running] {
    if (debugging()) say("the display's screen saver was reset: the saver ends");
    running.end();
  });
  // The screen-saver service's calls that turn the saver on and off.
  const std::optional<QDBusConnection> system = systemBus();
  LauncherControl control(LauncherControlParts{policy, running, *source, lockedBy,
                                               [&system](std::function<void(const std::string&)> answered) {
                                                 lockSession(system, std::move(answered));
                                               },
                                               say});
  if (ScreenSaverService* now = service()) now->setControl(&control);
  // A saver started by hand holds the display's mark; so does the own one.
  std::unique_ptr<SaverMarkWatch> markWatch;
  const std::string markPath = saverMarkPath(saverMarkFolder(environmentValue("XDG_RUNTIME_DIR")), displayKey);
  if (markPath.empty()) {
    say("a saver started by hand is not seen: no folder for the savers' marks can be used");
  } else {
    markWatch = std::make_unique<SaverMarkWatch>(events, markPath,
                                                 [&running](long long holder) { running.markHeldBy(holder); });
    if (!markWatch->failure().empty()) say("a saver started by hand is not seen: " + markWatch->failure());
    running.markHeldBy(markWatch->holder());
  }
  // From here on what the launcher changes is put back before it ends.
  endingSignals.watch();
  source->watch(delayMs, IdleHandlers{[&policy] { policy.idle(); }, [&policy] { policy.active(); }});
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tovrik;
  const auto parsed = parseIdleCommand(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    say(*error);
    return 2;
  }
  const IdleCommand command = std::get<IdleCommand>(parsed);
  switch (command.action) {
    case IdleCommand::Action::Help:
      std::fputs(idleUsage().c_str(), stdout);
      return 0;
    case IdleCommand::Action::Version:
      std::fputs(idleVersion().c_str(), stdout);
      return 0;
    case IdleCommand::Action::Enable:
    case IdleCommand::Action::Disable: {
      QCoreApplication app(argc, argv);
      const std::string path = autostartEntryPath();
      const EntryResult result =
          command.action == IdleCommand::Action::Enable
              ? writeAutostartEntry(path, QCoreApplication::applicationFilePath().toStdString(),
                                    command.delayGiven ? std::optional<int>(command.delaySeconds) : std::nullopt)
              : removeAutostartEntry(path);
      if (result.ok)
        std::printf("tovrik-idle: %s\n", result.message.c_str());
      else
        say(result.message);
      return result.ok ? 0 : 1;
    }
    case IdleCommand::Action::Activate:
    case IdleCommand::Action::Deactivate: {
      QCoreApplication app(argc, argv);
      const LauncherAnswer answer = askRunningLauncher(sessionBus(), command.action == IdleCommand::Action::Activate);
      if (!answer.ok) say(answer.line);
      return answer.ok ? 0 : 1;
    }
    case IdleCommand::Action::Run:
      break;
  }
  ignoreBrokenPipes();
  EndingSignals endingSignals([] { QCoreApplication::quit(); });
  const int status = run(command, argc, argv, endingSignals);
  endingSignals.endBySignalReceived();
  return status;
}
