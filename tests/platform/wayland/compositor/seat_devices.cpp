// wl_seat 5 with a keyboard, a pointer and touch, and the input events sent to them.
#include <sys/mman.h>
#include <unistd.h>

#include "platform/wayland/compositor/compositor_state.h"

namespace tovrik::test {

namespace {

// Works for seat resources, whose user data bindSeat() sets to the state. The devices carry null
// there, so pass the seat, not a keyboard, pointer or touch.
CompositorState& stateOf(wl_resource* resource) {
  return *static_cast<CompositorState*>(wl_resource_get_user_data(resource));
}

const struct wl_keyboard_interface kKeyboard = {
    .release = destroyResource,
};
const struct wl_pointer_interface kPointer = {
    .set_cursor = ignored<std::uint32_t, wl_resource*, std::int32_t, std::int32_t>,
    .release = destroyResource,
};
const struct wl_touch_interface kTouch = {
    .release = destroyResource,
};

// Shared by the three getters. The device takes the version its client bound the seat with, so the
// version checks before later events test what that client understands. The caller picks the list,
// and unlinkResource takes the device out again when the resource goes.
wl_resource* device(wl_resource* seat, const wl_interface* interface, const void* implementation,
                    std::uint32_t id, wl_list& list) {
  wl_resource* r = wl_resource_create(wl_resource_get_client(seat), interface,
                                      wl_resource_get_version(seat), id);
  wl_resource_set_implementation(r, implementation, nullptr, unlinkResource);
  // wl_list_insert places the link after the one given; after list.prev, the last one, means at
  // the end, so devices get their events in the order made.
  wl_list_insert(list.prev, wl_resource_get_link(r));
  return r;
}

void getKeyboard(wl_client*, wl_resource* seat, std::uint32_t id) {
  wl_resource* r = device(seat, &wl_keyboard_interface, &kKeyboard, id, stateOf(seat).keyboards);
  // As a compositor does at once: a keymap (here none, in an empty file) and the repeat rate.
  const int fd = memfd_create("test-keymap", MFD_CLOEXEC);
  // Without a descriptor only the keymap is left out; the repeat rate and the focus are still
  // sent.
  if (fd >= 0) {
    wl_keyboard_send_keymap(r, WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, fd, 0);
    // libwayland duplicates the descriptor when it queues the event, so this copy has to be closed
    // here or it would leak.
    close(fd);
  }
  // 25 repeats a second, starting after 600 ms.
  if (wl_resource_get_version(r) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION)
    wl_keyboard_send_repeat_info(r, 25, 600);
  // A keyboard made while its client has the focus is told so at once.
  Surface* focus = stateOf(seat).focus;
  // Only a keyboard of the focused surface's own client can be told, since the event names the
  // surface and an object exists for its own client alone. The key array stays empty: no key
  // counts as held down.
  if (focus && wl_resource_get_client(focus->resource) == wl_resource_get_client(r)) {
    wl_array keys;
    wl_array_init(&keys);
    wl_keyboard_send_enter(r, wl_display_next_serial(stateOf(seat).display), focus->resource, &keys);
    wl_array_release(&keys);
  }
}

void getPointer(wl_client*, wl_resource* seat, std::uint32_t id) {
  device(seat, &wl_pointer_interface, &kPointer, id, stateOf(seat).pointers);
}

void getTouch(wl_client*, wl_resource* seat, std::uint32_t id) {
  device(seat, &wl_touch_interface, &kTouch, id, stateOf(seat).touches);
}

const struct wl_seat_interface kSeat = {
    .get_pointer = getPointer,
    .get_keyboard = getKeyboard,
    .get_touch = getTouch,
    .release = destroyResource,
};

// The data is the state that offerSeat() registered. The keyboard flag is read at the moment of
// binding, so it has to be set before the client binds for these capabilities to reflect it.
void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* r = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kSeat, data, nullptr);
  const bool keyboard = static_cast<CompositorState*>(data)->keyboard;
  wl_seat_send_capabilities(r, (keyboard ? WL_SEAT_CAPABILITY_KEYBOARD : 0) |
                                   WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_TOUCH);
  if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(r, "seat0");
}

// Ends a group of pointer events. A client that bound the seat below version 5 has no such event
// and gets the bare events instead.
void pointerFrame(wl_resource* pointer) {
  if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION)
    wl_pointer_send_frame(pointer);
}

// The first surface of the touch device's client, which a touch lands on.
wl_resource* touchedSurface(CompositorState& state, wl_resource* touch) {
  wl_resource* surface;
  wl_resource_for_each(surface, &state.surfaces) {
    if (wl_resource_get_client(surface) == wl_resource_get_client(touch)) return surface;
  }
  // The client has no surface yet; TouchDown then skips this device.
  return nullptr;
}

// Goes to each keyboard of each client, whichever surface has the focus, with one serial shared by
// them all.
void sendKey(CompositorState& state, std::uint32_t serial, wl_keyboard_key_state keyState) {
  wl_resource* r;
  wl_resource_for_each(r, &state.keyboards) {
    wl_keyboard_send_key(r, serial, 0, 30, keyState);
  }
}

void sendButton(CompositorState& state, std::uint32_t serial, wl_pointer_button_state buttonState) {
  wl_resource* r;
  wl_resource_for_each(r, &state.pointers) {
    wl_pointer_send_button(r, serial, 0, 0x110, buttonState);  // the left button
    pointerFrame(r);
  }
}

}  // namespace

// Version 5 is the highest on offer and a client may bind a lower one, hence the version checks in
// this file. The global keeps the address of the state, which must outlive it.
void offerSeat(CompositorState& state) {
  wl_global_create(state.display, &wl_seat_interface, 5, &state, bindSeat);
}

// Leave goes out before enter, both under one serial. The surface losing the focus is still read
// here for its resource and client, so the focus has to be moved off a surface before that surface
// is freed.
void moveFocus(CompositorState& state, Surface* to) {
  // Without this, a repeated call would send the same client a leave and a second enter.
  if (state.focus == to) return;
  const std::uint32_t serial = wl_display_next_serial(state.display);
  wl_resource* r;
  if (Surface* from = state.focus) {
    wl_resource_for_each(r, &state.keyboards) {
      if (wl_resource_get_client(r) == wl_resource_get_client(from->resource))
        wl_keyboard_send_leave(r, serial, from->resource);
    }
  }
  // Stored before the return below so that a null target also clears the focus; getKeyboard()
  // reads it for keyboards made later.
  state.focus = to;
  if (!to) return;
  wl_array keys;
  wl_array_init(&keys);
  wl_resource_for_each(r, &state.keyboards) {
    if (wl_resource_get_client(r) == wl_resource_get_client(to->resource)) {
      wl_keyboard_send_enter(r, serial, to->resource, &keys);
      // The modifiers follow the enter, as the protocol asks; all zeros mean none pressed or
      // locked.
      wl_keyboard_send_modifiers(r, serial, 0, 0, 0, 0);
    }
  }
  wl_array_release(&keys);
}

void sendInput(CompositorState& state, Input input) {
  const std::uint32_t serial = wl_display_next_serial(state.display);
  // Motion and touches all happen at (10, 10) in surface coordinates. wl_fixed_t has 8 fractional
  // bits, so 10 is stored as 10 * 256 = 2560.
  const wl_fixed_t at = wl_fixed_from_int(10);
  wl_resource* r;
  switch (input) {
    case Input::KeyPress:
      return sendKey(state, serial, WL_KEYBOARD_KEY_STATE_PRESSED);
    case Input::KeyRelease:
      return sendKey(state, serial, WL_KEYBOARD_KEY_STATE_RELEASED);
    case Input::ButtonPress:
      return sendButton(state, serial, WL_POINTER_BUTTON_STATE_PRESSED);
    case Input::ButtonRelease:
      return sendButton(state, serial, WL_POINTER_BUTTON_STATE_RELEASED);
    case Input::WheelTurn:
      // One notch of a wheel, as a compositor describes it.
      wl_resource_for_each(r, &state.pointers) {
        // Source and step count go before the axis event they describe, within the same frame. A
        // client below version 5 gets the axis event of 15 units alone.
        if (wl_resource_get_version(r) >= WL_POINTER_AXIS_SOURCE_SINCE_VERSION) {
          wl_pointer_send_axis_source(r, WL_POINTER_AXIS_SOURCE_WHEEL);
          wl_pointer_send_axis_discrete(r, WL_POINTER_AXIS_VERTICAL_SCROLL, 1);
        }
        wl_pointer_send_axis(r, 0, WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15));
        pointerFrame(r);
      }
      return;
    case Input::PointerMotion:
      wl_resource_for_each(r, &state.pointers) {
        wl_pointer_send_motion(r, 0, at, at);
        pointerFrame(r);
      }
      return;
    case Input::TouchDown:
      wl_resource_for_each(r, &state.touches) {
        if (wl_resource* surface = touchedSurface(state, r)) {
          // Touch point 0, the same id that TouchMotion and TouchUp send, so the three describe
          // one finger.
          wl_touch_send_down(r, serial, 0, surface, 0, at, at);
          wl_touch_send_frame(r);
        }
      }
      return;
    case Input::TouchUp:
      wl_resource_for_each(r, &state.touches) {
        wl_touch_send_up(r, serial, 0, 0);
        wl_touch_send_frame(r);
      }
      return;
    case Input::TouchMotion:
      wl_resource_for_each(r, &state.touches) {
        wl_touch_send_motion(r, 0, 0, at, at);
        wl_touch_send_frame(r);
      }
      return;
  }
}

}  // namespace tovrik::test
