#pragma once
// The saver's own connection to the X server. Its events are read whenever
// the event pump runs (the connection's socket wakes the pump) and handed to
// the handlers of the one window the saver draws in. When the server goes
// away the program ends at once with one line and status 1.

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/pixel_image.h"

class QSocketNotifier;

namespace tovrik {

struct XWindowHandlers {
  // Areas to paint again: one call per burst of exposes, once its last came.
  std::function<void(const std::vector<Rect>&)> exposed;
  std::function<void()> keyOrButton;             // a key or a mouse button pressed
  std::function<void(int w, int h)> configured;  // size (or place) changed
  std::function<void()> mapped;
  std::function<void()> destroyed;
  // Another window whose structure events were selected (such as an ancestor
  // of the window) changed size or place, or got another parent.
  std::function<void(xcb_window_t)> otherMoved;
};

class XConnection {
 public:
  // Connects to the display named by DISPLAY; ends the program with one line
  // and status 1 when there is none.
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* get() const { return c_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  // The root window's size: the whole desktop, in device pixels.
  int rootWidth() const { return rootW_; }
  int rootHeight() const { return rootH_; }
  // The monitors in root coordinates (the whole root when the server lists none).
  std::vector<Rect> monitors() const;

  // Sends the events of window w to the handlers from now on. X errors that
  // come as events are printed under TOVRIK_DEBUG and otherwise dropped.
  void listen(xcb_window_t w, XWindowHandlers handlers);

  // Handles every event already read from the server; call it after a request
  // that waited for a reply, since the wait reads the events that came first.
  void dispatchQueued();

 private:
  void readEvents();
  void dispatch(const xcb_generic_event_t* event);
  static void printError(const xcb_generic_error_t* error);
  [[noreturn]] void lost();

  xcb_connection_t* c_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  int rootW_ = 0, rootH_ = 0;
  xcb_window_t window_ = 0;
  XWindowHandlers handlers_;
  std::vector<Rect> exposedAreas_;  // of the burst of exposes so far
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tovrik
