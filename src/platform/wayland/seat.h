#pragma once
// One seat's input: any key, button, wheel turn or touch reports the user's wish to end
// the saver; pointer motion does not. The pointer's cursor is hidden on every
// surface it enters while hiding is asked for. The keyboard's keymap is not
// needed (any key counts) and is closed at once. Where the seat has a
// keyboard, the surface holding its focus is known, and every time the focus
// enters or leaves a surface that is reported.

#include <wayland-client.h>

#include <cstdint>
#include <functional>

namespace tovrik {

class WaylandSeat {
 public:
  WaylandSeat(std::uint32_t name, wl_seat* seat, std::function<void()> onInput,
              std::function<void()> onFocus = nullptr);
  ~WaylandSeat();
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  std::uint32_t name() const { return name_; }
  // Hides the cursor at once where the pointer is over a surface of ours, and
  // whenever it enters one; showing takes effect when it next enters one.
  void setCursorHidden(bool hidden);

  bool hasKeyboard() const { return keyboard_ != nullptr; }
  // The surface the keyboard's focus is on, of this client; none without a keyboard.
  wl_surface* keyboardFocus() const { return focus_; }
  // The surface is about to be destroyed: the focus is no longer on it (the
  // compositor tells nothing of a surface once it is gone).
  void forget(wl_surface* surface) {
    if (focus_ == surface) focus_ = nullptr;
  }

 private:
  static void capabilities(void* data, wl_seat*, std::uint32_t caps);
  static void seatName(void*, wl_seat*, const char*) {}
  void releaseDevices(std::uint32_t keep);
  void input() {
    if (onInput_) onInput_();
  }
  void focused(wl_surface* surface) {
    focus_ = surface;
    if (onFocus_) onFocus_();
  }

  friend struct SeatListeners;
  std::uint32_t name_;
  wl_seat* seat_;
  std::function<void()> onInput_;
  std::function<void()> onFocus_;
  wl_keyboard* keyboard_ = nullptr;
  wl_surface* focus_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_touch* touch_ = nullptr;
  std::uint32_t enterSerial_ = 0;  // of the pointer's entering, while it is over our surface
  bool cursorHidden_ = false;
};

}  // namespace tovrik
