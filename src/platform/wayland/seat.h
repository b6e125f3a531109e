#pragma once
// One seat's input: any key, button, wheel turn or touch reports the user's wish to end
// the saver; pointer motion does not. The pointer's cursor is hidden on every
// surface it enters while hiding is asked for. The keyboard's keymap is not
// needed (any key counts) and is closed at once.

#include <wayland-client.h>

#include <cstdint>
#include <functional>

namespace tovrik {

class WaylandSeat {
 public:
  WaylandSeat(std::uint32_t name, wl_seat* seat, std::function<void()> onInput);
  ~WaylandSeat();
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  std::uint32_t name() const { return name_; }
  // Hides the cursor at once where the pointer is over a surface of ours, and
  // whenever it enters one; showing takes effect when it next enters one.
  void setCursorHidden(bool hidden);

 private:
  static void capabilities(void* data, wl_seat*, std::uint32_t caps);
  static void seatName(void*, wl_seat*, const char*) {}
  void releaseDevices(std::uint32_t keep);
  void input() {
    if (onInput_) onInput_();
  }

  friend struct SeatListeners;
  std::uint32_t name_;
  wl_seat* seat_;
  std::function<void()> onInput_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_touch* touch_ = nullptr;
  std::uint32_t enterSerial_ = 0;  // of the pointer's entering, while it is over our surface
  bool cursorHidden_ = false;
};

}  // namespace tovrik
