#include "platform/wayland/connection.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "fractional-scale-v1-client-protocol.h"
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

}  // namespace

WaylandConnection::WaylandConnection() {
  display_ = wl_display_connect(nullptr);
  if (!display_) endProgramWithError("no Wayland compositor could be reached");
}

void WaylandConnection::start(WaylandGlobalHandlers handlers) {
  on_ = std::move(handlers);
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener{global, globalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  roundtrip();
  if (!compositor_ || !shm_ || !shell_)
    endProgramWithError("the Wayland compositor offers no desktop shell for full-screen surfaces");
  notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

WaylandConnection::~WaylandConnection() {
  notifier_.reset();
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
  if (error == 0) return;
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    endProgramWithError(std::string("the Wayland compositor reported a protocol error (") +
                        (interface ? interface->name : "unknown") + " " + std::to_string(code) +
                        ")");
  }
  endProgramWithError("the connection to the Wayland compositor was lost");
}

void WaylandConnection::flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) checkError();
  checkError();
}

void WaylandConnection::roundtrip() {
  if (wl_display_roundtrip(display_) < 0) checkError();
  checkError();
}

void WaylandConnection::setWakeOnEvents(bool wake) {
  if (notifier_ && notifier_->isEnabled() != wake) notifier_->setEnabled(wake);
}

void WaylandConnection::readEvents() {
  // Events queued by an earlier wait first, then whatever the socket holds; the
  // socket never blocks here.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) checkError();
  }
  if (wl_display_read_events(display_) < 0) checkError();
  if (wl_display_dispatch_pending(display_) < 0) checkError();
  checkError();
  flush();
}

}  // namespace tovrik
