#include "startup/saver_output.h"

#include <memory>

#include "platform/environment.h"
#include "platform/qt/toolkit_window.h"
#include "platform/wayland/desktop.h"
#include "platform/x11/host_window.h"
#include "platform/x11/saver_window.h"

namespace tovrik {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

}  // namespace

DisplayEnvironment readDisplayEnvironment() {
  DisplayEnvironment env;
  env.qpaPlatform = environmentValue("QT_QPA_PLATFORM");
  env.display = environmentValue("DISPLAY");
  env.waylandDisplay = environmentValue("WAYLAND_DISPLAY");
  env.hostWindowSet = environmentIsSet("XSCREENSAVER_WINDOW");
  env.hostWindow = environmentValue("XSCREENSAVER_WINDOW");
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
  if (!env.hostWindowSet && waylandSession(env)) return SaverPath::Wayland;
  return x11 ? SaverPath::X11OwnWindow : SaverPath::Toolkit;
}

std::optional<SaverPath> pathWithoutCompositor(const DisplayEnvironment& env) {
  if (env.qpaPlatform.empty() && !env.display.empty() && !env.hostWindowSet)
    return SaverPath::X11OwnWindow;
  return std::nullopt;
}

bool dialogPrefersWayland(const DisplayEnvironment& env) {
  return env.qpaPlatform.empty() && !env.waylandDisplay.empty();
}

bool drawsWithoutToolkit(SaverPath path) {
  return path != SaverPath::Toolkit;
}

OutputOpener saverOutput(SaverPath path, const DisplayEnvironment& env, EventLoop& loop,
                         Clock& clock) {
  switch (path) {
    case SaverPath::X11HostWindow:
      return [name = env.hostWindow, &loop](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
        return std::make_unique<HostWindow>(loop, name, std::move(events));
      };
    case SaverPath::X11OwnWindow:
      return [&loop, &clock](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
        return XSaverWindow::create(loop, clock, std::move(events));
      };
    case SaverPath::Wayland:
      return [env, fallback = pathWithoutCompositor(env), &loop,
              &clock](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
        if (!fallback) return std::make_unique<WaylandDesktop>(std::move(events), loop);
        // Where X11 can take over, a compositor that takes no connection is no fault.
        auto wl = WaylandConnection::connectIfReachable(loop);
        if (!wl) return saverOutput(*fallback, env, loop, clock)(std::move(events));
        return std::make_unique<WaylandDesktop>(std::move(events), std::move(wl));
      };
    case SaverPath::Toolkit:
      break;
  }
  return toolkitWindowOpener();
}

}  // namespace tovrik
