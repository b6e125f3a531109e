#include "idle/sources/wayland_seats.h"

#include <algorithm>

namespace tovrik {

WaylandSeats::~WaylandSeats() {
  for (const Seat& s : seats_) release(s.seat);
}

void WaylandSeats::release(wl_seat* seat) {
  // Version 5 has a request that tells the compositor; older ones are only
  // forgotten here.
  if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat);
  else
    wl_seat_destroy(seat);
}

void WaylandSeats::add(std::uint32_t name, wl_seat* seat) {
  seats_.push_back({name, seat});
  if (seats_.size() == 1 && changed_) changed_();
}

void WaylandSeats::remove(std::uint32_t name) {
  const auto it = std::find_if(seats_.begin(), seats_.end(), [name](const Seat& s) { return s.name == name; });
  if (it == seats_.end()) return;
  const bool wasFirst = it == seats_.begin();
  wl_seat* seat = it->seat;
  seats_.erase(it);
  // What follows the first seat lets go of it before it is released.
  if (wasFirst && changed_) changed_();
  release(seat);
}

}  // namespace tovrik
