#pragma once
// Idle time from the Wayland compositor, through whichever idle protocol it
// offers: ext_idle_notifier_v1, or org_kde_kwin_idle where that is all there
// is. One notification for the first seat, made again when that seat goes
// or the first one comes. The compositor keeps these quiet while an idle
// inhibitor holds (a film's visible window).

#include <cstdint>

#include "idle/sources/idle_source.h"

struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace tovrik {

class WaylandConnection;
class WaylandSeats;

class WaylandIdleSource final : public IdleSource {
 public:
  // Each takes the bound notifier; the connection and the seats outlive the
  // source.
  WaylandIdleSource(WaylandConnection& connection, WaylandSeats& seats, ext_idle_notifier_v1* notifier);
  WaylandIdleSource(WaylandConnection& connection, WaylandSeats& seats, org_kde_kwin_idle* notifier);
  ~WaylandIdleSource() override;
  WaylandIdleSource(const WaylandIdleSource&) = delete;
  WaylandIdleSource& operator=(const WaylandIdleSource&) = delete;

  void watch(std::int32_t delayMs, IdleHandlers handlers) override;
  void setDelay(std::int32_t delayMs) override;
  const char* name() const override;
  // A notification anew, which counts from now.
  void restartCount() override { followFirstSeat(); }

 private:
  // Lets go of the notification, then asks for one for the first seat.
  void followFirstSeat();
  void dropNotification();
  void idled();
  void resumed();

  friend struct WaylandIdleListeners;
  WaylandConnection& connection_;
  WaylandSeats& seats_;
  ext_idle_notifier_v1* ext_ = nullptr;
  org_kde_kwin_idle* kde_ = nullptr;
  ext_idle_notification_v1* extNotification_ = nullptr;
  org_kde_kwin_idle_timeout* kdeNotification_ = nullptr;
  std::uint32_t delayMs_ = 0;
  IdleHandlers on_;
  bool watching_ = false;
  bool idle_ = false;  // idle told, and no input since
  bool delayChanged_ = false;  // while idle: a notification anew at the input
};

}  // namespace tovrik
