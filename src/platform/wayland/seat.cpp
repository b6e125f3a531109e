/*
 * Turns the events of one wl_seat into two callbacks, one for presses and one for changes of
 * keyboard focus. The capabilities event drives it: it creates or drops the keyboard, pointer and
 * touch objects, and each new one gets a listener table whose handlers receive the WaylandSeat as
 * their data. The handlers keep the focused surface and the serial of the pointer's last enter,
 * and both are cleared when their device goes.
 */
#include "platform/wayland/seat.h"

#include <unistd.h>

#include <utility>

namespace tovrik {

// The listeners, with a handler for every event of the versions bound (an
// event without one would be a null call); those that do not matter do nothing.
struct SeatListeners {
  static WaylandSeat* seat(void* data) { return static_cast<WaylandSeat*>(data); }

  // The descriptor belongs to the client once the event arrives, so each keymap would leak one
  // without the close.
  static void keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
    close(fd);
  }
  // (a surface destroyed meanwhile comes as none)
  static void keyEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
    seat(data)->focused(surface);
  }
  static void keyLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    // A leave naming a surface other than the current focus is ignored, so it cannot wipe out a
    // newer enter. One without a surface still reports, even if forget() has already cleared the
    // focus.
    if (!surface || seat(data)->focus_ == surface) seat(data)->focused(nullptr);
  }
  static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) seat(data)->input();
  }
  static void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t) {}
  static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

  static void pointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*,
                           wl_fixed_t, wl_fixed_t) {
    // Kept for setCursorHidden, which may be called long after this event: a cursor request must
    // carry the serial of the latest enter.
    seat(data)->enterSerial_ = serial;
    if (seat(data)->cursorHidden_) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  }
  static void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    // Zero stands for "over no surface", which setCursorHidden tests before it sends anything.
    seat(data)->enterSerial_ = 0;
  }
  static void motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
  static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) seat(data)->input();
  }
  // A turn of the wheel (or a scroll) counts as on X11, where it is a button.
  static void axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {
    seat(data)->input();
  }
  static void frame(void*, wl_pointer*) {}
  static void axisSource(void*, wl_pointer*, std::uint32_t) {}
  static void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void axisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

  static void down(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface*, std::int32_t,
                   wl_fixed_t, wl_fixed_t) {
    seat(data)->input();
  }
  static void up(void*, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t) {}
  static void touchMotion(void*, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t, wl_fixed_t) {}
  static void touchFrame(void*, wl_touch*) {}
  static void cancel(void*, wl_touch*) {}
};

namespace {

// libwayland keeps the pointer to a listener table and does not copy it, so these tables must live
// as long as the program.
const wl_keyboard_listener kKeyboard{
    .keymap = SeatListeners::keymap,
    .enter = SeatListeners::keyEnter,
    .leave = SeatListeners::keyLeave,
    .key = SeatListeners::key,
    .modifiers = SeatListeners::modifiers,
    .repeat_info = SeatListeners::repeatInfo,
};

const wl_pointer_listener kPointer{
    .enter = SeatListeners::pointerEnter,
    .leave = SeatListeners::pointerLeave,
    .motion = SeatListeners::motion,
    .button = SeatListeners::button,
    .axis = SeatListeners::axis,
    .frame = SeatListeners::frame,
    .axis_source = SeatListeners::axisSource,
    .axis_stop = SeatListeners::axisStop,
    .axis_discrete = SeatListeners::axisDiscrete,
    .axis_value120 = nullptr,  // a later version than the one bound
#ifdef WL_POINTER_AXIS_RELATIVE_DIRECTION_SINCE_VERSION
    .axis_relative_direction = nullptr,  // later still; only newer headers have it
#endif
};

const wl_touch_listener kTouch{
    .down = SeatListeners::down,
    .up = SeatListeners::up,
    .motion = SeatListeners::touchMotion,
    .frame = SeatListeners::touchFrame,
    .cancel = SeatListeners::cancel,
    .shape = nullptr,  // later versions than the one bound
    .orientation = nullptr,
};

// Takes the pointer by reference and nulls it, so that capabilities() can create the device again
// later. The release request tells the compositor; destroy only frees the client's side, for seats
// too old for that request.
template <typename T>
void release(T*& device, void (*releaseFn)(T*), void (*destroyFn)(T*), bool canRelease) {
  if (!device) return;
  (canRelease ? releaseFn : destroyFn)(device);
  device = nullptr;
}

}  // namespace

WaylandSeat::WaylandSeat(std::uint32_t name, wl_seat* seat, std::function<void()> onInput,
                         std::function<void()> onFocus)
    : name_(name), seat_(seat), onInput_(std::move(onInput)), onFocus_(std::move(onFocus)) {
  static const wl_seat_listener listener{capabilities, seatName};
  // The seat holds this address from here on, so the object must stay where it is. No device
  // exists until the first capabilities event is dispatched.
  wl_seat_add_listener(seat_, &listener, this);
}

WaylandSeat::~WaylandSeat() {
  // Keeping no capability drops every device. This comes first because it still reads the version
  // from seat_.
  releaseDevices(0);
  if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat_);
  else
    wl_seat_destroy(seat_);
}

void WaylandSeat::setCursorHidden(bool hidden) {
  // Only the change from shown to hidden sends a request; with the pointer elsewhere just the flag
  // is set, and pointerEnter acts on it.
  if (hidden && !cursorHidden_ && pointer_ && enterSerial_)
    wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
  cursorHidden_ = hidden;
}

void WaylandSeat::releaseDevices(std::uint32_t keep) {
  // The devices' release requests came with version 3 of the seat, earlier than the seat's own.
  const bool canRelease = wl_seat_get_version(seat_) >= 3;
  if (!(keep & WL_SEAT_CAPABILITY_KEYBOARD)) {
    release(keyboard_, wl_keyboard_release, wl_keyboard_destroy, canRelease);
    focus_ = nullptr;
  }
  if (!(keep & WL_SEAT_CAPABILITY_POINTER)) {
    release(pointer_, wl_pointer_release, wl_pointer_destroy, canRelease);
    // A pointer created later must not start with the serial of the old one.
    enterSerial_ = 0;
  }
  if (!(keep & WL_SEAT_CAPABILITY_TOUCH))
    release(touch_, wl_touch_release, wl_touch_destroy, canRelease);
}

void WaylandSeat::capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
  auto* self = static_cast<WaylandSeat*>(data);
  // Each event carries the whole set, not a change. Going from pointer and keyboard (3) to pointer
  // alone (1) releases the keyboard here, and the null tests below keep the existing pointer.
  self->releaseDevices(caps);
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !self->keyboard_) {
    self->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_, &kKeyboard, self);
  }
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !self->pointer_) {
    self->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->pointer_, &kPointer, self);
  }
  if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !self->touch_) {
    self->touch_ = wl_seat_get_touch(seat);
    wl_touch_add_listener(self->touch_, &kTouch, self);
  }
}

}  // namespace tovrik
