#pragma once
// The display tovrik-idle runs for. Its connection stays open for the whole
// run, so that the program ends (status 1, one line) when the display or the
// compositor goes; the saver it started ends with it.

#include <functional>
#include <memory>
#include <string>

#include "idle/sources/idle_source.h"
#include "platform/event_loop.h"

namespace tovrik {

class SessionDisplay {
 public:
  virtual ~SessionDisplay() = default;
  // Takes the display for this program. Empty when taken, else the reason it
  // cannot run here (another tovrik-idle already runs for this display, or a
  // screen-saver daemon that starts savers itself runs on it).
  virtual std::string claim() = 0;
  // The display's own idle source, or null when it offers none.
  virtual std::unique_ptr<IdleSource> idleSource() = 0;
  // Waits for the display to answer; ends the program with its one line when
  // the display has gone. A saver that failed because its display went is
  // then not reported as well.
  virtual void confirmConnected() = 0;
  // Empty unless a screen locker holds the display now (on X11: another
  // client holds the keyboard grab), else what holds it, in a few words.
  virtual std::string lockedBy() { return {}; }
  // Tells the display whether a saver runs (one the launcher started or one
  // started by hand); on X11 the server's own screen saver is kept on while
  // one runs, so that a reset of it is seen.
  virtual void saverRunning(bool running) { (void)running; }
  // Runs when a client asked the display to reset its screen saver (`xset s
  // reset`, XResetScreenSaver, `xdg-screensaver reset`) while a saver runs —
  // not for input.
  virtual void onScreenSaverReset(std::function<void()> reset) {
    (void)reset;
  }
};

// The Wayland compositor named by WAYLAND_DISPLAY, or null when none is
// reachable. The connections of both are watched by the loop, which outlives
// the display.
std::unique_ptr<SessionDisplay> openWaylandSessionDisplay(EventLoop& loop);
// The X display named by DISPLAY, or null when none can be opened.
std::unique_ptr<SessionDisplay> openX11SessionDisplay(EventLoop& loop);

}  // namespace tovrik
