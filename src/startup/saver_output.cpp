/*
 * Turns the display-related environment variables into a choice of output and an opener that
 * builds it. The environment is read once into a plain struct, the path is chosen from that struct
 * alone, and the opener for the path captures what it needs and does its work only when called.
 * The openers that cover a whole display share one mark, which is taken before their window or
 * desktop object is created.
 */
#include "startup/saver_output.h"

#include <memory>

#include "platform/environment.h"
#include "platform/program_end.h"
#include "platform/saver_mark.h"
#include "platform/qt/toolkit_window.h"
#include "platform/wayland/desktop.h"
#include "platform/x11/host_window.h"
#include "platform/x11/saver_window.h"

namespace tovrik {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Takes the display's mark into `mark` unless it holds one already; ends the
// program at once, before anything shows, where another saver holds it.
void takeMarkOrEnd(const std::string& key, const std::string& runtimeDir, SaverMark& mark) {
  // A mark taken by an earlier call of the opener stays in force, whatever key is asked for now.
  if (mark.held()) return;
  const std::string path = saverMarkPath(saverMarkFolder(runtimeDir), key);
  if (path.empty()) return;
  if (SaverMark::take(path, mark) == SaverMark::Outcome::heldByAnother) endProgramNow();
}

std::unique_ptr<SurfaceOutput> ownX11Window(const DisplayEnvironment& env, SaverMark& mark,
                                            EventLoop& loop, Clock& clock, OutputEvents events) {
  takeMarkOrEnd(x11DisplayKey(env.display), env.runtimeDir, mark);
  return XSaverWindow::create(loop, clock, std::move(events));
}

}  // namespace

DisplayEnvironment readDisplayEnvironment() {
  DisplayEnvironment env;
  env.qpaPlatform = environmentValue("QT_QPA_PLATFORM");
  env.display = environmentValue("DISPLAY");
  env.waylandDisplay = environmentValue("WAYLAND_DISPLAY");
  // Kept apart from the value, because a variable that is set but empty still counts as a host
  // window in the choice of path.
  env.hostWindowSet = environmentIsSet("XSCREENSAVER_WINDOW");
  env.hostWindow = environmentValue("XSCREENSAVER_WINDOW");
  env.runtimeDir = environmentValue("XDG_RUNTIME_DIR");
  return env;
}

namespace {

bool waylandSession(const DisplayEnvironment& env) {
  return (env.qpaPlatform.empty() && !env.waylandDisplay.empty()) ||
         startsWith(env.qpaPlatform, "wayland");
}

}  // namespace

SaverPath chooseSaverPath(const DisplayEnvironment& env) {
  const bool x11 =
      (env.qpaPlatform.empty() || startsWith(env.qpaPlatform, "xcb")) && !env.display.empty();
  if (x11 && env.hostWindowSet) return SaverPath::X11HostWindow;
  // A host window rules out Wayland even where X11 is not usable: with XSCREENSAVER_WINDOW set and
  // QT_QPA_PLATFORM=wayland, x11 is false and the result is Toolkit.
  if (!env.hostWindowSet && waylandSession(env)) return SaverPath::Wayland;
  return x11 ? SaverPath::X11OwnWindow : SaverPath::Toolkit;
}

std::optional<SaverPath> pathWithoutCompositor(const DisplayEnvironment& env) {
  if (env.qpaPlatform.empty() && !env.display.empty() && !env.hostWindowSet)
    return SaverPath::X11OwnWindow;
  return std::nullopt;
}

// Narrower than waylandSession: QT_QPA_PLATFORM=wayland gives false here, since the platform is
// then already named.
bool dialogPrefersWayland(const DisplayEnvironment& env) {
  return env.qpaPlatform.empty() && !env.waylandDisplay.empty();
}

bool drawsWithoutToolkit(SaverPath path) {
  return path != SaverPath::Toolkit;
}

OutputOpener saverOutput(SaverPath path, const DisplayEnvironment& env, EventLoop& loop,
                         Clock& clock) {
  // Kept by the opener, which the surface keeps while the program runs; the
  // kernel lets the mark go when the program ends.
  auto mark = std::make_shared<SaverMark>();
  switch (path) {
    case SaverPath::X11HostWindow:
      return [name = env.hostWindow, &loop](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
        return std::make_unique<HostWindow>(loop, name, std::move(events));
      };
    case SaverPath::X11OwnWindow:
      return [env, mark, &loop, &clock](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
        return ownX11Window(env, *mark, loop, clock, std::move(events));
      };
    case SaverPath::Wayland:
      // The environment is copied, since the opener runs after this function has returned; loop
      // and clock are references and must still exist then.
      return [env, mark, fallback = pathWithoutCompositor(env), &loop,
              &clock](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
        const std::string key = waylandDisplayKey(env.waylandDisplay, env.runtimeDir);
        if (!fallback) {
          takeMarkOrEnd(key, env.runtimeDir, *mark);
          return std::make_unique<WaylandDesktop>(std::move(events), loop);
        }
        // Where X11 can take over, a compositor that takes no connection is no
        // fault; the X display's mark is then the one taken.
        auto wl = WaylandConnection::connectIfReachable(loop);
        if (!wl) return ownX11Window(env, *mark, loop, clock, std::move(events));
        // Taken only once the connection stands: a mark taken earlier would count as held, and the
        // X11 fallback would then skip the mark of its own display.
        takeMarkOrEnd(key, env.runtimeDir, *mark);
        return std::make_unique<WaylandDesktop>(std::move(events), std::move(wl));
      };
    case SaverPath::Toolkit:
      // Leaves the switch for the toolkit's opener below, which takes no mark.
      break;
  }
  return toolkitWindowOpener();
}

}  // namespace tovrik
