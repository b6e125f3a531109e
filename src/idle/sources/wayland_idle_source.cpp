/*
 * Turns the compositor's idle and resumed events into the handlers given to watch(). The listeners
 * get the source as their data pointer and call idled() or resumed(), so both protocols share one
 * path from there. A new watch, a new delay or another first seat goes through followFirstSeat(),
 * which replaces the current notification.
 */
#include "idle/sources/wayland_idle_source.h"

#include <utility>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "idle/sources/wayland_seats.h"
#include "platform/wayland/connection.h"

namespace tovrik {

struct WaylandIdleListeners {
  static void extIdled(void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleSource*>(data)->idled(); }
  static void extResumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->resumed();
  }
  static void kdeIdle(void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleSource*>(data)->idled(); }
  static void kdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->resumed();
  }
  static constexpr ext_idle_notification_v1_listener ext{extIdled, extResumed};
  static constexpr org_kde_kwin_idle_timeout_listener kde{kdeIdle, kdeResumed};
};

WaylandIdleSource::WaylandIdleSource(WaylandConnection& connection, WaylandSeats& seats,
                                     ext_idle_notifier_v1* notifier)
    : connection_(connection), seats_(seats), ext_(notifier) {}

WaylandIdleSource::WaylandIdleSource(WaylandConnection& connection, WaylandSeats& seats,
                                     org_kde_kwin_idle* notifier)
    : connection_(connection), seats_(seats), kde_(notifier) {}

WaylandIdleSource::~WaylandIdleSource() {
  // The seats outlive this source and their callback captures this, so it is cleared before
  // anything is torn down.
  seats_.follow({});
  dropNotification();
  if (ext_) ext_idle_notifier_v1_destroy(ext_);
  if (kde_) org_kde_kwin_idle_destroy(kde_);
}

const char* WaylandIdleSource::name() const {
  return ext_ ? ext_idle_notifier_v1_interface.name : org_kde_kwin_idle_interface.name;
}

void WaylandIdleSource::watch(std::int32_t delayMs, IdleHandlers handlers) {
  // A negative delay becomes 0; cast directly, -1 would be 4294967295 ms, about 49 days.
  delayMs_ = delayMs > 0 ? static_cast<std::uint32_t>(delayMs) : 0;
  on_ = std::move(handlers);
  watching_ = true;
  // The callback runs only on a later change, so a seat already present needs the direct call
  // below.
  seats_.follow([this] { followFirstSeat(); });
  followFirstSeat();
}

void WaylandIdleSource::setDelay(std::int32_t delayMs) {
  delayMs_ = delayMs > 0 ? static_cast<std::uint32_t>(delayMs) : 0;
  // A notification's timeout is fixed: one anew, at once when the session is
  // not idle, else once input has ended this idle period.
  if (idle_)
    delayChanged_ = true;
  else
    followFirstSeat();
}

void WaylandIdleSource::dropNotification() {
  if (extNotification_) ext_idle_notification_v1_destroy(extNotification_);
  if (kdeNotification_) org_kde_kwin_idle_timeout_release(kdeNotification_);
  extNotification_ = nullptr;
  kdeNotification_ = nullptr;
}

void WaylandIdleSource::followFirstSeat() {
  // Before watch() there are no handlers to serve, so setDelay() only stores its value.
  if (!watching_) return;
  dropNotification();
  // The one made here has the delay as it is now.
  delayChanged_ = false;
  // A new notification counts from now, as after input: an idle period told
  // on the seat that went has ended.
  if (idle_) resumed();
  wl_seat* seat = seats_.first();
  // Without a seat nothing is requested; the seats' callback comes back here when one is added.
  if (!seat) return;
  if (ext_) {
    extNotification_ = ext_idle_notifier_v1_get_idle_notification(ext_, delayMs_, seat);
    ext_idle_notification_v1_add_listener(extNotification_, &WaylandIdleListeners::ext, this);
  } else {
    kdeNotification_ = org_kde_kwin_idle_get_idle_timeout(kde_, seat, delayMs_);
    org_kde_kwin_idle_timeout_add_listener(kdeNotification_, &WaylandIdleListeners::kde, this);
  }
  // Requests wait in the client's buffer until flushed.
  connection_.flush();
}

void WaylandIdleSource::idled() {
  idle_ = true;
  if (on_.idle) on_.idle();
}

void WaylandIdleSource::resumed() {
  if (!idle_) return;
  idle_ = false;
  if (on_.active) on_.active();
  // If the delay went from 60000 to 120000 while idle, the old notification stayed to report this
  // input, and the 120000 one is requested now. When followFirstSeat() itself calls resumed(), it
  // has already cleared the flag, so it is not entered again from here.
  if (std::exchange(delayChanged_, false)) followFirstSeat();
}

}  // namespace tovrik
