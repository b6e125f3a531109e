#pragma once
// The compositor's seats as they come and go; the idle notifications follow
// the first of them.

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tovrik {

class WaylandSeats {
 public:
  WaylandSeats() = default;
  ~WaylandSeats();
  WaylandSeats(const WaylandSeats&) = delete;
  WaylandSeats& operator=(const WaylandSeats&) = delete;

  // Takes the bound seat; `name` is its global's.
  void add(std::uint32_t name, wl_seat* seat);
  // Releases the seat of that global, if it is one of them.
  void remove(std::uint32_t name);

  // The first seat there is, or null.
  wl_seat* first() const { return seats_.empty() ? nullptr : seats_.front().seat; }
  // `changed` runs whenever first() becomes another seat (or none), before a
  // seat that went is released; an empty function stops that.
  void follow(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  struct Seat {
    std::uint32_t name;
    wl_seat* seat;
  };
  static void release(wl_seat* seat);

  std::vector<Seat> seats_;
  std::function<void()> changed_;
};

}  // namespace tovrik
