#pragma once
// The saver's own X window: it covers the whole desktop (the root window, so
// every monitor), in device pixels, outside the window manager's control, and
// holds the input focus. Every key press and click ends it (the wheel's turns
// are clicks; moving the pointer is not), whichever window has the focus or
// is under the pointer, while no other client has grabbed the keyboard (or,
// for clicks, the pointer); on a server without XInput 2, keys reach it
// through the focus and clicks as the window under the pointer. It takes no
// grab, so that a screen locker started while it runs takes the keyboard and
// the pointer at once: another client's keyboard grab ends the saver, as a
// key does (the locker's window then shows, and the desktop after the
// unlock). Started while another client holds the keyboard (a locker that
// already runs), it ends at once with status 0, showing nothing. It stays on
// top: unmapped by another client it maps itself again, covered by a newcomer
// it rises again, and destroyed it ends the program; a window that takes the
// screen (see screen_taker.h) is let be, and while it covers the saver, or
// while DPMS keeps the monitors dark, the saver draws nothing; once it goes
// the saver takes the focus back. When the
// desktop changes size it covers the new one and the animation starts afresh.

#include <functional>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/surface_output.h"
#include "platform/x11/connection.h"
#include "platform/x11/dark_screen_watch.h"
#include "platform/x11/presenter.h"

namespace tovrik {

class XSaverWindow final : public SurfaceOutput {
 public:
  // Connects to the display, its socket watched by the loop. Ends the program
  // with one line and status 1 when that fails or the display offers no visual
  // the buffer can be shown in, and at once with status 0 when another client
  // holds the keyboard. The monitors' power state is asked on the
  // loop's timer; the clock is the loop's.
  static std::unique_ptr<XSaverWindow> create(EventLoop& loop, Clock& clock, OutputEvents events);
  // Over a connection made already, which the window keeps to its end. The
  // monitors' power state is asked of `askDark` where one is given (as the
  // watch asks, see dark_screen_watch.h), else of the server's DPMS.
  static std::unique_ptr<XSaverWindow> create(
      std::unique_ptr<XConnection> display, EventLoop& loop, Clock& clock, OutputEvents events,
      std::function<std::optional<bool>()> askDark = nullptr);
  ~XSaverWindow() override;

  ScreenSize open(const PixelImage& buffer) override;
  Pixel* bufferMemory(ScreenSize size) override {
    return presenter_.share(size.width, size.height);
  }
  void present(const std::vector<Rect>& rects) override;
  void awaitRead() override { presenter_.awaitRead(); }
  // Sleeps in the loop while a window that takes the screen covers the saver's
  // or the monitors are dark, until that ends or a key or a click comes.
  void awaitSeen() override;
  void setCursorHidden(bool hidden) override;

  // Whether someone may see the window: it is not covered by a window that
  // takes the screen, and the monitors are not dark, as far as the events
  // and answers read so far tell.
  bool mayBeSeen() const { return !screenTaken_ && !dark_.dark(); }

 private:
  XSaverWindow(std::unique_ptr<XConnection> display, EventLoop& loop, Clock& clock,
               xcb_window_t window, xcb_colormap_t ownColormap, OutputEvents events,
               std::function<std::optional<bool>()> askDark);
  void paint(const std::vector<Rect>& areas);
  void input();
  void takeFocus();
  // Rises above the windows over it, unless one of them takes the screen.
  void riseUnlessTaken();
  void raise();
  void followDesktop();

  std::unique_ptr<XConnection> connection_;  // first made, last gone
  XConnection& display_;
  EventLoop& loop_;
  Clock& clock_;
  xcb_window_t window_;
  xcb_colormap_t ownColormap_;  // none when the window uses the root's visual
  OutputEvents events_;
  XPresenter presenter_;
  const PixelImage* buffer_ = nullptr;
  int width_ = 0, height_ = 0;
  xcb_cursor_t blankCursor_ = 0;
  bool cursorHidden_ = false;
  bool mapped_ = false;
  bool screenTaken_ = false;  // a window that takes the screen covers the saver's
  bool inputCame_ = false;    // a key or a click, since awaitSeen began
  DarkScreenWatch dark_;
};

}  // namespace tovrik
