#include <cstring>
#include <string>
#include <utility>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "idle/launcher/session_display.h"
#include "idle/launcher/wayland_compositor_lock.h"
#include "idle/sources/wayland_idle_source.h"
#include "idle/sources/wayland_seats.h"
#include "platform/environment.h"
#include "platform/wayland/connection.h"

namespace tovrik {

namespace {

// The connection to the compositor for the whole run (its loss ends the
// program), with the seats and the idle protocols it offers. Outlives the
// idle source it hands out.
class WaylandSessionDisplay final : public SessionDisplay {
 public:
  explicit WaylandSessionDisplay(std::unique_ptr<WaylandConnection> connection)
      : connection_(std::move(connection)) {}

  ~WaylandSessionDisplay() override {
    if (ext_) ext_idle_notifier_v1_destroy(ext_);
    if (kde_) org_kde_kwin_idle_destroy(kde_);
  }

  void start() {
    connection_->startForSeats(WaylandGlobalHandlers{
        [this](std::uint32_t name, wl_seat* seat) { seats_.add(name, seat); },
        nullptr,
        [this](std::uint32_t name) { seats_.remove(name); }},
        [this](wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
          if (!ext_ && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
            ext_ = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
          else if (!kde_ && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
            kde_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
        });
  }

  std::string claim() override { return lock_.take(environmentValue("XDG_RUNTIME_DIR"), environmentValue("WAYLAND_DISPLAY")); }

  std::unique_ptr<IdleSource> idleSource() override {
    // The standard protocol where offered; the other one is let go.
    std::unique_ptr<IdleSource> source;
    if (ext_)
      source = std::make_unique<WaylandIdleSource>(*connection_, seats_, std::exchange(ext_, nullptr));
    else if (kde_)
      source = std::make_unique<WaylandIdleSource>(*connection_, seats_, std::exchange(kde_, nullptr));
    if (kde_) org_kde_kwin_idle_destroy(std::exchange(kde_, nullptr));
    return source;
  }

  void confirmConnected() override { connection_->roundtrip(); }

  // lockedBy() keeps the default, empty: no protocol tells a client that
  // another holds the screen locked, and a locker's surface covers any saver's
  // anyway; the saver itself ends when the session locks. Nor does a
  // compositor have a screen saver of its own that clients reset, so the
  // defaults of saverRunning() and onScreenSaverReset() hold too.

 private:
  std::unique_ptr<WaylandConnection> connection_;  // destroyed last
  WaylandSeats seats_;
  ext_idle_notifier_v1* ext_ = nullptr;
  org_kde_kwin_idle* kde_ = nullptr;
  WaylandCompositorLock lock_;
};

}  // namespace

std::unique_ptr<SessionDisplay> openWaylandSessionDisplay(EventLoop& loop) {
  std::unique_ptr<WaylandConnection> connection = WaylandConnection::connectIfReachable(loop);
  if (!connection) return nullptr;
  auto display = std::make_unique<WaylandSessionDisplay>(std::move(connection));
  display->start();
  return display;
}

}  // namespace tovrik
