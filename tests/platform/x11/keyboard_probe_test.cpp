// The question the saver asks as it starts, whether another client holds the
// keyboard: yes while a locker's grab (of the keyboard, with the pointer or
// without) lasts, no for the pointer alone or no grab; asking takes no grab
// (another client takes the keyboard right after) and moves no focus (the
// window that has it hears nothing). Runs on the display named by DISPLAY.

#include "platform/x11/keyboard_probe.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/virtual_time.h"

namespace tovrik {
namespace {

void sync(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

std::uint8_t grabKeyboard(xcb_connection_t* connection, xcb_window_t root) {
  xcb_grab_keyboard_reply_t* reply =
      xcb_grab_keyboard_reply(connection,
                              xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  const std::uint8_t status = reply ? reply->status : 0xFF;
  std::free(reply);
  return status;
}

std::uint8_t grabPointer(xcb_connection_t* connection, xcb_window_t root) {
  xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
      connection,
      xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  const std::uint8_t status = reply ? reply->status : 0xFF;
  std::free(reply);
  return status;
}

// How many focus events of the window the connection has read.
int focusEvents(xcb_connection_t* connection, xcb_window_t window) {
  int count = 0;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    const std::uint8_t type = event->response_type & 0x7F;
    if ((type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) &&
        reinterpret_cast<const xcb_focus_in_event_t*>(event)->event == window)
      ++count;
    std::free(event);
  }
  return count;
}

TEST(KeyboardProbe, TellsAnotherClientsKeyboardGrabTakesNoGrabAndMovesNoFocus) {
  // clang-format off
  struct Case {
    const char* what;
    bool keyboard, pointer;  // what another client holds
    bool held;
  };
  const Case cases[] = {
      {"no grab", false, false, false},
      {"the keyboard and the pointer, as a locker holds them", true, true, true},
      {"the keyboard alone", true, false, true},
      {"the pointer alone", false, true, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualTime time;
    XConnection saver(time);
    xcb_connection_t* locker = xcb_connect(nullptr, nullptr);
    xcb_connection_t* focused = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(locker) || xcb_connection_has_error(focused));
    const xcb_window_t root = saver.root();
    // A window of a third client that has the focus and hears of its changes.
    const xcb_window_t window = xcb_generate_id(focused);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(focused, XCB_COPY_FROM_PARENT, window, root, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(focused, window);
    xcb_set_input_focus(focused, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync(focused);
    if (c.keyboard) {
      ASSERT_EQ(grabKeyboard(locker, root), XCB_GRAB_STATUS_SUCCESS);
    }
    if (c.pointer) {
      ASSERT_EQ(grabPointer(locker, root), XCB_GRAB_STATUS_SUCCESS);
    }
    sync(locker);
    sync(focused);
    const int before = focusEvents(focused, window);

    EXPECT_EQ(keyboardHeldByAnother(saver), c.held);

    // The probe's requests are all handled by now; whatever focus event they
    // caused was sent before the third client's round trip returns.
    sync(saver.get());
    sync(focused);
    EXPECT_EQ(focusEvents(focused, window), 0) << "the focus moved (" << before << " before)";
    xcb_ungrab_keyboard(locker, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(locker, XCB_CURRENT_TIME);
    sync(locker);
    EXPECT_EQ(grabKeyboard(focused, root), XCB_GRAB_STATUS_SUCCESS) << "a grab was left behind";
    xcb_ungrab_keyboard(focused, XCB_CURRENT_TIME);
    xcb_destroy_window(focused, window);
    sync(focused);
    xcb_disconnect(locker);
    xcb_disconnect(focused);
  }
}

}  // namespace
}  // namespace tovrik
