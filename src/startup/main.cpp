// The program: the settings dialog is loaded first in every case; its load
// handler reads the settings and dispatches on the command line.

#include <cstdio>
#include <string>

#include "animation/form1.h"
#include "dialog/form2.h"
#include "dialog/form3.h"
#include "platform/chance.h"
#include "platform/display_surface.h"
#include "platform/poll_event_loop.h"
#include "platform/program_end.h"
#include "platform/qt/application.h"
#include "platform/qt/gui_application.h"
#include "platform/qt/ini_settings_store.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/signals.h"
#include "platform/qt/toolkit_window.h"
#include "platform/qt/translations.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"
#include "startup/command_switch.h"
#include "startup/desktop_area.h"
#include "startup/info_switches.h"
#include "startup/saver_output.h"

int main(int argc, char** argv) {
  if (tovrik::printInfoSwitch(argc, argv, stdout)) return 0;
  using namespace tovrik;

  std::string commandLine;
  for (int n = 1; n < argc; ++n) commandLine += (n > 1 ? " " : "") + std::string(argv[n]);

  // A switch other than the animation's or the dialog's ends the program before
  // any window could appear, so it needs no display.
  const std::string sw = FormSwitch(commandLine);
  if (sw != "/s" && sw != "/c" && sw != "  ") return 0;

  ignoreBrokenPipes();
  restoreEndingSignals();
  installFatalErrorHandler();
  if (!displayNamed()) {
    std::fprintf(stderr, "tovrik: no display could be opened\n");
    return 1;
  }
  // The saver on X11 and on Wayland draws through a connection of its own and
  // keeps the toolkit off the display, so that no window of the toolkit's
  // appears there. The dialog runs natively in a Wayland session.
  const DisplayEnvironment env = readDisplayEnvironment();
  const SaverPath path = chooseSaverPath(env);
  if (sw == "/s") useLightEventLoop();
  if (sw == "/s" && drawsWithoutToolkit(path)) useOffscreenToolkit();
  if (sw != "/s" && dialogPrefersWayland(env)) preferWaylandToolkit();
  GuiApplication app(argc, argv);
  installRussianTranslations();

  QtClock clock;
  // The saver drawing through a connection of its own waits on its own
  // descriptors alone: the toolkit then has nothing on the display to serve.
  QtEventLoop toolkitEvents(clock);
  PollEventLoop ownEvents(clock);
  EventLoop& events = sw == "/s" && drawsWithoutToolkit(path)
                          ? static_cast<EventLoop&>(ownEvents)
                          : static_cast<EventLoop&>(toolkitEvents);
  ClockChance chance(clock);
  DisplaySurface surface(sw == "/s" ? saverOutput(path, env, events, clock)
                                    : toolkitWindowOpener());
  IniSettingsStore store;
  store.removeLeftovers();
  Form3 form3;
  Form1 form1(AnimationServices{surface, clock, chance, events, form3, [] { endProgramNow(); }});
  Form2 form2(Form2Services{
      form1, form3, store, [] { return ui::desktopScreen(desktopInDevicePixels()); },
      [] { endProgramNow(); }, [](const std::string& text) { ui::showMessage("Товрики", text); }});
  form2.Form_Load(commandLine);
  form2.Show();
  return app.exec();
}
