#include "platform/x11/keyboard_probe.h"

#include <cstdlib>

namespace tovrik {

namespace {

// How far ahead of the server's time the question's grab is dated: far
// enough that the server cannot have reached it when the request comes,
// and well within the half of the 32-bit clock the server reads as ahead.
constexpr xcb_timestamp_t kAheadMs = 3600 * 1000;

// The server's time now: the time of a change to a property of a window of
// our own, which the server reports with its time. None when the connection
// fails.
xcb_timestamp_t serverTime(XConnection& display) {
  xcb_connection_t* connection = display.get();
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, 0, window, display.root(), 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  // Nothing appended: the property changes all the same.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, nullptr);
  xcb_flush(connection);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    const bool ours =
        (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && property->window == window;
    if (ours)
      time = property->time;
    else
      display.handle(event);
    std::free(event);
    if (ours) break;
  }
  xcb_destroy_window(connection, window);
  return time;
}

}  // namespace

bool keyboardHeldByAnother(XConnection& display) {
  xcb_connection_t* connection = display.get();
  const xcb_timestamp_t now = serverTime(display);
  if (now == XCB_CURRENT_TIME) return false;
  xcb_timestamp_t ahead = now + kAheadMs;
  if (ahead == XCB_CURRENT_TIME) ++ahead;
  xcb_grab_keyboard_reply_t* reply =
      xcb_grab_keyboard_reply(connection,
                              xcb_grab_keyboard(connection, 0, display.root(), ahead,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  const std::uint8_t status = reply ? reply->status : std::uint8_t{XCB_GRAB_STATUS_INVALID_TIME};
  std::free(reply);
  if (status == XCB_GRAB_STATUS_SUCCESS) {
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }
  // Events that came before the answer were read with it.
  display.dispatchQueued();
  return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
}

}  // namespace tovrik
