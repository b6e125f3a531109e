// tovrik-idle: starts the saver when the session has been idle for the delay.

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "idle/desktop/delay_choice.h"
#include "idle/desktop/desktop_delays.h"
#include "idle/desktop/session_activity.h"
#include "idle/holds/session_holds.h"
#include "idle/launcher/autostart_entry.h"
#include "idle/launcher/ending_signals.h"
#include "idle/launcher/idle_options.h"
#include "idle/launcher/idle_policy.h"
#include "idle/launcher/saver_pause.h"
#include "idle/launcher/saver_process.h"
#include "idle/launcher/session_display.h"
#include "idle/sources/mutter_idle_source.h"
#include "platform/environment.h"
#include "platform/program_end.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_event_loop.h"

namespace {

bool debugging() { return tovrik::environmentFlag("TOVRIK_DEBUG"); }

void say(const std::string& line) { std::fprintf(stderr, "tovrik-idle: %s\n", line.c_str()); }

bool named(const char* variable) { return !tovrik::environmentValue(variable).empty(); }

// The display of the session: the Wayland compositor where one is named and
// answers, else the X display.
std::unique_ptr<tovrik::SessionDisplay> openSessionDisplay(tovrik::EventLoop& loop) {
  if (named("WAYLAND_DISPLAY"))
    if (auto display = tovrik::openWaylandSessionDisplay(loop)) return display;
  if (named("DISPLAY")) return tovrik::openX11SessionDisplay(loop);
  return nullptr;
}

int run(const tovrik::IdleCommand& command, int argc, char** argv, tovrik::EndingSignals& endingSignals) {
  using namespace tovrik;
  QCoreApplication app(argc, argv);

  QtClock clock;
  QtEventLoop events(clock);
  const std::unique_ptr<SessionDisplay> display = openSessionDisplay(events);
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

  SaverProcess saver(saverBesideThisProgram(), [&policyPtr, &display](int status) {
    if (status != 0) {
      display->confirmConnected();
      say("the saver ended with status " + std::to_string(status));
    }
    if (policyPtr) policyPtr->saverEnded();
  });
  endingSignals.startingUp("the session bus");
  // While logind says the session is not active (another session or virtual
  // terminal in front), no saver starts and the one running is held stopped;
  // it runs again for a locker that may start (a lock asked, a sleep coming).
  SaverPause pause([&saver] { return saver.processId(); });
  SessionActivity session({[&pause](bool active) { active ? pause.resume() : pause.stop(); },
                           [&pause] { pause.resume(); }});
  SessionHolds holds([&policyPtr] {
    if (policyPtr) policyPtr->released();
  });
  IdlePolicy policy(events, delayMs,
                    IdlePolicyHooks{[&holds, &session] {
                                      std::string by = session.active()
                                                           ? holds.heldOffBy()
                                                           : "the session is not active";
                                      if (!by.empty() && debugging()) say("held off by " + by);
                                      return by;
                                    },
                                    [&saver] { return saver.start(); }});
  policyPtr = &policy;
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
    case IdleCommand::Action::Run:
      break;
  }
  ignoreBrokenPipes();
  EndingSignals endingSignals([] { QCoreApplication::quit(); });
  const int status = run(command, argc, argv, endingSignals);
  endingSignals.endBySignalReceived();
  return status;
}
