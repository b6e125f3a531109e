#pragma once
// The program's own connection to the X server (the saver's, the idle
// launcher's). Its events are read whenever the event pump runs (the
// connection's socket wakes the pump), or, while frames come, once a frame
// (see FrameWake), and handed to the handlers of the one window the program
// watches, or to the handler of the other events. When the server goes away
// the program ends at once with one line and status 1. Extensions are used
// only where the server has them: without RandR or Xinerama the desktop is
// one monitor the size of the root.
//
// Key and button presses can be watched on the whole display, whichever
// window they go to (XInput 2's raw events on the root); the server sends
// them while no other client has grabbed the device they come from.

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/event_loop.h"
#include "platform/frame_wake.h"
#include "platform/pixels/pixel_image.h"

namespace tovrik {

// Handlers left out do nothing.
struct XWindowHandlers {
  // Areas to paint again: one call per burst of exposes, once its last came.
  std::function<void(const std::vector<Rect>&)> exposed = nullptr;
  // A key or a mouse button (the wheel's too) pressed in the window, or
  // anywhere once presses are watched (see watchPressesAnywhere).
  std::function<void()> keyOrButton = nullptr;
  std::function<void(int width, int height)> configured = nullptr;  // size (or place) changed
  std::function<void()> mapped = nullptr;
  std::function<void()> destroyed = nullptr;
  std::function<void()> unmapped = nullptr;
  std::function<void()> obscured = nullptr;    // another window now covers part of it
  std::function<void()> unobscured = nullptr;  // no window covers any part of it now
  // It lost the input focus: to another window, or (toGrab) to a keyboard
  // grab another client took.
  std::function<void(bool toGrab)> focusLost = nullptr;
  std::function<void()> pointerMoved = nullptr;    // the pointer moved over it
  std::function<void()> desktopChanged = nullptr;  // the root's size or its monitors changed
  // Another window whose structure events were selected (such as an ancestor
  // of the window) changed size or place, or got another parent.
  std::function<void(xcb_window_t)> otherMoved = nullptr;
};

class XConnection {
 public:
  // Connects to the display named by DISPLAY, its socket watched by the loop;
  // ends the program with one line and status 1 when there is none.
  explicit XConnection(EventLoop& loop);
  // The same connection, or none when no display can be opened.
  static std::unique_ptr<XConnection> connectIfReachable(EventLoop& loop);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* get() const { return connection_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  // The root window's size: the whole desktop, in device pixels.
  int rootWidth() const { return rootWidth_; }
  int rootHeight() const { return rootHeight_; }
  // The monitors in root coordinates: from an active Xinerama (which also
  // spans servers of several screens, where RandR sees only the first), else
  // from RandR 1.5, else the whole root.
  std::vector<Rect> monitors() const;

  // Sends the events of the window to the handlers from now on. X errors that
  // come as events are printed under TOVRIK_DEBUG and otherwise dropped.
  void listen(xcb_window_t window, XWindowHandlers handlers);
  // From now on every key and button press of the display reaches the
  // window's keyOrButton handler (pointer motion does not), while no other
  // client holds a grab of the keyboard (for keys) or the pointer (for
  // buttons). False, and nothing changes, where the server lacks XInput 2.
  bool watchPressesAnywhere();
  // Sends the events no window handler takes (an extension's, a selection's)
  // to the handler from now on; an empty one drops them.
  void listenToOthers(std::function<void(const xcb_generic_event_t&)> handler) { others_ = std::move(handler); }
  // Handles one event its caller read itself (waiting for one of its own),
  // as the reading of events does.
  void handle(const xcb_generic_event_t* event) { dispatch(event); }

  // Handles every event already read from the server; call it after a request
  // that waited for a reply, since the wait reads the events that came first.
  void dispatchQueued();
  // Handles the events queued and those the socket holds, without blocking.
  void readEvents();
  // When events arriving wake the event pump; while they do not, readEvents
  // must be called often (once a frame).
  FrameWake& wake() { return *wake_; }

 private:
  XConnection(EventLoop& loop, xcb_connection_t* connection, int screenNumber);
  void setUp(EventLoop& loop, int screenNumber);
  void dispatch(const xcb_generic_event_t* event);
  static void printError(const xcb_generic_error_t* error);
  void watchScreenChanges();
  // Reads the root's size again; true when it changed.
  bool readRootSize();
  [[noreturn]] void lost();

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  int rootWidth_ = 0, rootHeight_ = 0;
  bool xinerama_ = false;
  bool randr_ = false;
  bool randrMonitors_ = false;        // RandR 1.5 lists monitors
  std::uint8_t randrFirstEvent_ = 0;  // the code of RandR's first event
  std::uint8_t xinputOpcode_ = 0;     // XInput's, once presses are watched
  xcb_window_t window_ = 0;
  XWindowHandlers handlers_;
  std::function<void(const xcb_generic_event_t&)> others_;
  std::vector<Rect> exposedAreas_;  // of the burst of exposes so far
  std::unique_ptr<FrameWake> wake_;
};

}  // namespace tovrik
