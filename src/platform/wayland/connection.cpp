#include "platform/wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/environment.h"
#include "platform/program_end.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tovrik {

namespace {

void ping(void*, xdg_wm_base* shell, std::uint32_t serial) {
  xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShellListener{ping};

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// The Wayland library's own messages (it prints protocol errors, malformed
// messages and a missing runtime folder itself) would come before the one line
// the program ends with: they go to standard error only under TOVRIK_DEBUG.
__attribute__((format(printf, 1, 0))) void libraryMessage(const char* format, va_list args) {
  if (!environmentIsSet("TOVRIK_DEBUG")) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::fprintf(stderr, "%s: Wayland: %s\n", program_invocation_short_name, line.c_str());
}

void routeLibraryMessages() {
  wl_log_set_handler_client(libraryMessage);
}

// Why wl_display_connect found no compositor, read from the environment it
// reads (before the call, which takes WAYLAND_SOCKET away) and its errno.
std::string unreachable(const std::string& socket, const std::string& name,
                        const std::string& runtime, int error) {
  const std::string what = "no Wayland compositor could be reached";
  if (!socket.empty()) return what + " through WAYLAND_SOCKET=" + socket;
  const std::string display = name.empty() ? "wayland-0" : name;
  if (display.front() != '/' && (runtime.empty() || runtime.front() != '/'))
    return what + ": XDG_RUNTIME_DIR is not set";
  const std::string path = display.front() == '/' ? display : runtime + "/" + display;
  return what + " at " + path + " (" + std::strerror(error) + ")";
}

constexpr std::chrono::seconds kAnswerLimit{5};

// Reads what the socket holds. The library keeps errno as the connection's
// error where it rejects a message without setting errno (an event its
// object does not have): cleared first, such a message reads as EFAULT, or
// as EAGAIN from a library that reads until the socket is empty, which no
// real failure of the connection leaves.
int readSocket(wl_display* display) {
  errno = 0;
  return wl_display_read_events(display);
}

void answered(void* data, wl_callback*, std::uint32_t) {
  *static_cast<bool*>(data) = true;
}
const wl_callback_listener kAnswered{answered};

}  // namespace

WaylandConnection::WaylandConnection(EventLoop& loop) : loop_(loop) {
  routeLibraryMessages();
  const std::string socket = environmentValue("WAYLAND_SOCKET");
  const std::string name = environmentValue("WAYLAND_DISPLAY");
  const std::string runtime = environmentValue("XDG_RUNTIME_DIR");
  display_ = wl_display_connect(nullptr);
  if (!display_) endProgramWithError(unreachable(socket, name, runtime, errno));
}

WaylandConnection::WaylandConnection(EventLoop& loop, wl_display* display)
    : loop_(loop), display_(display) {}

namespace {

// Whether what took the connection answers a sync request as a compositor
// does, within the limit: the socket may be another program's (the X
// server's, the session bus's), which closes it, or answers nothing.
bool answersAsCompositor(wl_display* display) {
  bool done = false;
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &kAnswered, &done);
  const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
  bool failed = false;
  while (!done && !failed) {
    if (wl_display_prepare_read(display) != 0) {
      failed = wl_display_dispatch_pending(display) < 0;
      continue;
    }
    const bool sending = wl_display_flush(display) < 0;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if ((sending && errno != EAGAIN) || left.count() <= 0) {
      wl_display_cancel_read(display);
      failed = true;
      break;
    }
    pollfd ready{wl_display_get_fd(display), static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
    const int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR)))
      failed = readSocket(display) < 0;
    else
      wl_display_cancel_read(display);
    failed = failed || wl_display_dispatch_pending(display) < 0;
  }
  wl_callback_destroy(sync);
  return done && wl_display_get_error(display) == 0;
}

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::connectIfReachable(EventLoop& loop) {
  routeLibraryMessages();
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  if (!answersAsCompositor(display)) {
    wl_display_disconnect(display);
    return nullptr;
  }
  return std::unique_ptr<WaylandConnection>(new WaylandConnection(loop, display));
}

void WaylandConnection::start(WaylandGlobalHandlers handlers) {
  on_ = std::move(handlers);
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener{global, globalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  roundtrip();
  if (!seatsOnly_ && (!compositor_ || !shm_ || !shell_))
    endProgramWithError("the Wayland compositor offers no desktop shell for full-screen surfaces");
  wake_ = std::make_unique<FrameWake>(loop_, wl_display_get_fd(display_), [this] { readEvents(); });
}

void WaylandConnection::startForSeats(WaylandGlobalHandlers handlers, WaylandOtherGlobal other) {
  seatsOnly_ = true;
  other_ = std::move(other);
  start(std::move(handlers));
}

WaylandConnection::~WaylandConnection() {
  wake_.reset();
  for (Awaited& a : awaited_) wl_callback_destroy(a.callback);
  if (outputPlaces_) zxdg_output_manager_v1_destroy(outputPlaces_);
  if (fractional_) wp_fractional_scale_manager_v1_destroy(fractional_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (shell_) xdg_wm_base_destroy(shell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WaylandConnection::global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t version) {
  auto* self = static_cast<WaylandConnection*>(data);
  const std::string i = interface;
  if (self->seatsOnly_) {
    if (i == wl_seat_interface.name)
      self->on_.seatAdded(name, bind<wl_seat>(registry, name, &wl_seat_interface, version, 5));
    else if (self->other_)
      self->other_(registry, name, interface, version);
    return;
  }
  if (i == wl_compositor_interface.name && !self->compositor_) {
    // Version 4 for damage in buffer coordinates.
    if (version >= 4)
      self->compositor_ = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (i == wl_shm_interface.name && !self->shm_) {
    self->shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (i == xdg_wm_base_interface.name && !self->shell_) {
    self->shell_ = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self->shell_, &kShellListener, nullptr);
  } else if (i == wp_viewporter_interface.name && !self->viewporter_) {
    self->viewporter_ = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (i == wp_fractional_scale_manager_v1_interface.name && !self->fractional_) {
    self->fractional_ = bind<wp_fractional_scale_manager_v1>(
        registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (i == zxdg_output_manager_v1_interface.name && !self->outputPlaces_) {
    // Version 2, whose own "done" closes each description of a place.
    self->outputPlaces_ =
        bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 2);
  } else if (i == wl_seat_interface.name) {
    // Version 5 for releasing the input devices.
    self->on_.seatAdded(name, bind<wl_seat>(registry, name, &wl_seat_interface, version, 5));
  } else if (i == wl_output_interface.name) {
    // Version 3 for releasing the output.
    self->on_.outputAdded(name, bind<wl_output>(registry, name, &wl_output_interface, version, 3));
  }
}

void WaylandConnection::globalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandConnection*>(data);
  if (self->on_.removed) self->on_.removed(name);
}

void WaylandConnection::checkError() {
  const int error = wl_display_get_error(display_);
  if (error != 0) endWith(error);
}

void WaylandConnection::fail(int callError) {
  const int error = wl_display_get_error(display_);
  endWith(error != 0 ? error : callError);
}

void WaylandConnection::endWith(int error) {
  // A protocol error names its object whenever the library still knew it,
  // wl_display itself included (whose errors come with errno other than EPROTO).
  const wl_interface* interface = nullptr;
  std::uint32_t id = 0;
  const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
  const std::string codeText = " (code " + std::to_string(code) + ")";
  if (interface)
    endProgramWithError("the Wayland compositor reported a protocol error on " +
                        std::string(interface->name) + "@" + std::to_string(id) + codeText);
  if (error == EPROTO)
    endProgramWithError("the Wayland compositor reported a protocol error on an object since gone" +
                        codeText);
  // The library's errors for a message it could not take apart.
  if (error == EINVAL || error == EFAULT || error == EAGAIN)
    endProgramWithError("the Wayland compositor sent a message that could not be read");
  endProgramWithError("the connection to the Wayland compositor was lost");
}

void WaylandConnection::failedWrite(int writeError) {
  if (wl_display_prepare_read(display_) == 0) {
    pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0)
      readSocket(display_);
    else
      wl_display_cancel_read(display_);
  }
  wl_display_dispatch_pending(display_);
  fail(writeError);
}

void WaylandConnection::flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) failedWrite(errno);
  checkError();
}

void WaylandConnection::roundtrip() {
  // wl_display_roundtrip would wait for ever on a socket that never answers:
  // the same wait, for the answer to a sync request, with a deadline.
  bool done = false;
  wl_callback* sync = wl_display_sync(display_);
  wl_callback_add_listener(sync, &kAnswered, &done);
  const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
  while (!done) {
    // Events already queued are handled before the socket is read.
    if (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) fail(errno);
      continue;
    }
    const bool sending = wl_display_flush(display_) < 0;
    if (sending && errno != EAGAIN) {
      const int error = errno;
      wl_display_cancel_read(display_);
      failedWrite(error);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      wl_display_cancel_read(display_);
      endProgramWithError("the Wayland compositor did not answer within " +
                          std::to_string(kAnswerLimit.count()) + " seconds");
    }
    pollfd ready{wl_display_get_fd(display_),
                 static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
    const int n = poll(&ready, 1, static_cast<int>(left.count()));
    const int pollError = errno;
    if (n > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR))) {
      if (readSocket(display_) < 0) fail(errno);
    } else {
      wl_display_cancel_read(display_);
      if (n < 0 && pollError != EINTR) fail(pollError);
    }
    // The display's own events (errors among them) have a queue of their own,
    // which prepare_read does not look at: dispatched here.
    if (wl_display_dispatch_pending(display_) < 0) fail(errno);
  }
  wl_callback_destroy(sync);
  checkError();
}

void WaylandConnection::whenAnswered(std::function<void()> answered) {
  static const wl_callback_listener listener{[](void* data, wl_callback*, std::uint32_t) {
    auto* a = static_cast<Awaited*>(data);
    WaylandConnection* self = a->connection;
    std::function<void()> then = std::move(a->answered);
    wl_callback_destroy(a->callback);
    self->awaited_.remove_if([a](const Awaited& b) { return &b == a; });
    if (then) then();
  }};
  Awaited& a = awaited_.emplace_back(Awaited{this, wl_display_sync(display_), std::move(answered)});
  wl_callback_add_listener(a.callback, &listener, &a);
}

void WaylandConnection::readEvents() {
  // Events queued by an earlier wait first, then whatever the socket holds; the
  // socket never blocks here.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) fail(errno);
  }
  if (readSocket(display_) < 0) fail(errno);
  if (wl_display_dispatch_pending(display_) < 0) fail(errno);
  checkError();
  flush();
}

void WaylandConnection::awaitEvents() {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) fail(errno);
  }
  for (;;) {
    // What is still to send goes out while waiting, so that the answer it may
    // need is not held back.
    const bool sending = wl_display_flush(display_) < 0;
    if (sending && errno != EAGAIN) {
      const int error = errno;
      wl_display_cancel_read(display_);
      failedWrite(error);
    }
    pollfd ready{wl_display_get_fd(display_),
                 static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
    const int n = poll(&ready, 1, -1);
    const int pollError = errno;
    if (n > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR))) break;
    if (n < 0 && pollError != EINTR) {
      wl_display_cancel_read(display_);
      fail(pollError);
    }
  }
  if (readSocket(display_) < 0) fail(errno);
  if (wl_display_dispatch_pending(display_) < 0) fail(errno);
  checkError();
  flush();
}

}  // namespace tovrik
