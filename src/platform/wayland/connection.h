#pragma once
// The saver's own connection to the Wayland compositor and the globals it
// binds: compositor, shared memory, the shell, viewporter, fractional scale
// and the outputs' logical places where offered; seats and outputs are handed on as they come and
// go. Events are read whenever the event pump runs (the connection's socket wakes it), or, while
// the owner reads them itself once a frame, at that read only. When the compositor goes away,
// reports a protocol error, sends what is no message or leaves a wait for its answer unanswered
// for five seconds, the program ends at once with one line and status 1, naming the fault; the
// Wayland library's own messages are printed only under TOVRIK_DEBUG.

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "platform/event_loop.h"
#include "platform/frame_wake.h"

struct xdg_wm_base;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;

namespace tovrik {

struct WaylandGlobalHandlers {
  // A seat or an output appeared; the handler owns the bound object.
  std::function<void(std::uint32_t name, wl_seat*)> seatAdded;
  std::function<void(std::uint32_t name, wl_output*)> outputAdded;
  // A global went away (a seat, an output or another one).
  std::function<void(std::uint32_t name)> removed;
};

// A global the connection does not bind itself; the handler may bind it
// through the registry.
using WaylandOtherGlobal =
    std::function<void(wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)>;

class WaylandConnection {
 public:
  // Connects to the compositor named by WAYLAND_DISPLAY, its socket to be
  // watched by the loop; ends the program with one line and status 1 when
  // there is none.
  explicit WaylandConnection(EventLoop& loop);
  // The same connection, or none when no compositor takes it or what takes
  // it does not answer as one (a socket of another kind) within five seconds.
  static std::unique_ptr<WaylandConnection> connectIfReachable(EventLoop& loop);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  xdg_wm_base* shell() const { return shell_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScale() const { return fractional_; }
  // Where offered: the outputs' places in the compositor's logical layout
  // (some compositors tell them only this way).
  zxdg_output_manager_v1* outputPlaces() const { return outputPlaces_; }

  // Binds the globals, handing seats and outputs to the handlers as they come,
  // and waits for those there are now; ends the program with one line and
  // status 1 when the compositor lacks what the saver needs.
  void start(WaylandGlobalHandlers handlers);
  // The same for a client that draws nothing: binds only the seats, hands
  // every other global to `other`, and needs nothing from the compositor.
  void startForSeats(WaylandGlobalHandlers handlers, WaylandOtherGlobal other);

  // Sends what was requested; a full socket is left to the next flush.
  void flush();
  // Waits until the compositor has answered everything sent so far, handling
  // the events that come meanwhile; ends the program when no answer came
  // within five seconds.
  void roundtrip();

  // Asks the compositor to answer once it has handled everything sent so far,
  // without waiting: `answered` runs among the events, after every event sent
  // before that answer has been handled. Dropped with the connection.
  void whenAnswered(std::function<void()> answered);

  // Reads and handles the events the socket holds, without waiting.
  void readEvents();
  // Sleeps, with no deadline, until the compositor sends something, then
  // reads and handles it like readEvents; a hang-up ends the program as any
  // read does. Nothing else wakes the program meanwhile.
  void awaitEvents();
  // When events arriving wake the event pump, from start on; while they do
  // not, readEvents must be called regularly.
  FrameWake& wake() { return *wake_; }

  // Ends the program when the connection has failed.
  void checkError();

 private:
  WaylandConnection(EventLoop& loop, wl_display* display);
  // Ends the program after a call into the library failed with errno
  // callError: with the error the connection holds, else with that one.
  [[noreturn]] void fail(int callError);
  // A write failed: what the compositor sent before it closed the connection
  // (a protocol error, typically) is read first, then the program ends.
  [[noreturn]] void failedWrite(int writeError);
  // One line naming the error, then the program ends with status 1.
  [[noreturn]] void endWith(int error);

  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);

  EventLoop& loop_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractional_ = nullptr;
  zxdg_output_manager_v1* outputPlaces_ = nullptr;
  WaylandGlobalHandlers on_;
  bool seatsOnly_ = false;  // started by startForSeats
  WaylandOtherGlobal other_;
  std::unique_ptr<FrameWake> wake_;
  struct Awaited {
    WaylandConnection* connection;
    wl_callback* callback;
    std::function<void()> answered;
  };
  std::list<Awaited> awaited_;  // by whenAnswered, until answered
};

}  // namespace tovrik
