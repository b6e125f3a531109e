// The saver's own X window takes the keyboard while another client holds it:
// on virtual time, the grab is tried again every 200 ms, until the 25th try
// (4.8 s after the window was mapped), and never after. Another connection
// holds the keyboard, lets it go at a given time, and then tells whether the
// saver's connection holds it. Runs on the display named by DISPLAY.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/virtual_time.h"
#include "platform/x11/saver_window.h"

namespace tovrik {
namespace {

xcb_window_t rootOf(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool grabKeyboard(xcb_connection_t* connection) {
  xcb_grab_keyboard_reply_t* reply =
      xcb_grab_keyboard_reply(connection,
                              xcb_grab_keyboard(connection, 0, rootOf(connection), XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(reply);
  return grabbed;
}

// Whether a client other than the asking one holds the keyboard; a grab that
// succeeds to find out is let go at once.
bool keyboardHeldByAnother(xcb_connection_t* asking) {
  if (!grabKeyboard(asking)) return true;
  xcb_ungrab_keyboard(asking, XCB_CURRENT_TIME);
  std::free(xcb_get_input_focus_reply(asking, xcb_get_input_focus(asking), nullptr));
  return false;
}

// Pumps the loop until its clock reads `until`.
void runUntil(VirtualTime& time, std::uint32_t until) {
  while (static_cast<std::int32_t>(until - time.millis()) > 0) time.pumpUntil(until);
}

TEST(SaverWindowGrab, TriedAgainEveryFifthOfASecondUntilTheTwentyFifthTry) {
  // clang-format off
  struct Case {
    const char* what;
    std::uint32_t released;  // when the other client lets the keyboard go
    std::uint32_t before;    // the saver holds it not yet here
    std::uint32_t after;     // nor here, unless it takes it
    bool taken;
  };
  const Case cases[] = {
      {.what = "let go between tries", .released = 1000, .before = 1199, .after = 1200,
       .taken = true},
      {.what = "let go before the last try", .released = 4700, .before = 4799, .after = 4800,
       .taken = true},
      {.what = "let go after the last try", .released = 4800, .before = 4800, .after = 10000,
       .taken = false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other)) << "no display";
    ASSERT_TRUE(grabKeyboard(other)) << "the keyboard is held already";
    {
      VirtualTime time;
      auto connection = std::make_unique<XConnection>(time);
      XConnection& x = *connection;
      std::unique_ptr<XSaverWindow> window = XSaverWindow::create(std::move(connection), time, {});
      PixelImage buffer(x.rootWidth(), x.rootHeight());
      window->open(buffer);
      // Once the server answered, the window's map event is read; handled, it
      // makes the first try.
      std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
      x.dispatchQueued();
      runUntil(time, c.released);
      xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
      std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
      runUntil(time, c.before);
      EXPECT_FALSE(keyboardHeldByAnother(other)) << "taken before a try was due";
      runUntil(time, c.after);
      EXPECT_EQ(keyboardHeldByAnother(other), c.taken);
    }
    xcb_disconnect(other);
  }
}

}  // namespace
}  // namespace tovrik
