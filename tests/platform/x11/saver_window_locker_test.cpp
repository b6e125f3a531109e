// The saver's own X window beside a screen locker and other clients: a locker
// takes the keyboard and the pointer at its first try, and its keyboard grab
// ends the saver; a window that shows pixels over the whole screen is let be
// and the saver sleeps under it until it goes; smaller windows (also those
// only shaped smaller) are risen above, and the focus taken elsewhere comes
// back. Runs on the display named by DISPLAY.

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include "saver_window_rig.h"

namespace tovrik {
namespace {

// Whether the client takes what is asked for (each at one try) on the root.
bool grabbed(xcb_connection_t* connection, bool keyboard, bool pointer, xcb_window_t root) {
  bool all = true;
  if (keyboard) {
    xcb_grab_keyboard_reply_t* k =
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    all = all && k && k->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(k);
  }
  if (pointer) {
    xcb_grab_pointer_reply_t* p = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    all = all && p && p->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(p);
  }
  return all;
}

TEST(SaverWindowLocker, TakesTheGrabsAtOnceAndItsKeyboardGrabEndsTheSaver) {
  // clang-format off
  struct Case {
    const char* what;
    bool keyboard, pointer;  // what the other client grabs
    bool ends;               // the saver reports it as input
  };
  const Case cases[] = {
      {.what = "keyboard and pointer, as a locker takes them", .keyboard = true, .pointer = true,
       .ends = true},
      {.what = "the keyboard alone", .keyboard = true, .pointer = false, .ends = true},
      {.what = "the pointer alone", .keyboard = false, .pointer = true, .ends = false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaverWindowRig rig;
    ASSERT_TRUE(rig.focusIsTheSaver()) << "the saver did not take the focus";
    // One try, with no chance for the saver to let go first.
    EXPECT_TRUE(grabbed(rig.other(), c.keyboard, c.pointer, rig.root()));
    rig.settle();
    EXPECT_EQ(rig.inputs(), c.ends ? 1 : 0);
  }
}

TEST(SaverWindowLocker, FocusTakenByAnotherWindowComesBack) {
  SaverWindowRig rig;
  const xcb_window_t other = rig.makeWindow(0, 0, 10, 10);
  rig.settle();
  xcb_set_input_focus(rig.other(), XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
  rig.settle();
  EXPECT_TRUE(rig.focusIsTheSaver());
  EXPECT_EQ(rig.inputs(), 0);
}

TEST(SaverWindowLocker, WindowsThatTakeTheScreenAreLetBeAndSmallerOnesRisenAbove) {
  // A bounding shape, relative to the window's origin, for the root's size.
  using ShapeOf = std::vector<Rect> (*)(int width, int height);
  const ShapeOf box = [](int, int) { return std::vector<Rect>{{100, 100, 300, 80}}; };
  const ShapeOf halves = [](int w, int h) {
    return std::vector<Rect>{{0, 0, w / 2, h}, {w / 2, 0, w - w / 2, h}};
  };
  const ShapeOf halvesAColumnApart = [](int w, int h) {
    return std::vector<Rect>{{0, 0, w / 2, h}, {w / 2 + 1, 0, w - w / 2 - 1, h}};
  };
  const ShapeOf rootAt10 = [](int w, int h) { return std::vector<Rect>{{10, 10, w, h}}; };
  const ShapeOf rootAt0 = [](int w, int h) { return std::vector<Rect>{{0, 0, w, h}}; };
  // clang-format off
  struct Window {
    int x = 0, y = 0, width = 0, height = 0;
    bool ofRoot = false;  // width and height are added to the root's
    std::uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT;
    bool mapped = true;
    bool argb = false;  // transparent, of a visual with alpha
    ShapeOf shape = nullptr;
  };
  struct Case {
    const char* what;
    std::vector<Window> windows;  // made above the saver, in this order
    bool taken;                   // the saver stays below and may not be seen
  };
  const Window notification{.x = 100, .y = 100, .width = 400, .height = 300};
  const Window locker{.ofRoot = true};
  const Case cases[] = {
      {"a locker's window the size of the root", {locker}, true},
      {"a window larger than the root on every side",
       {{.x = -10, .y = -10, .width = 20, .height = 20, .ofRoot = true}}, true},
      {"a notification", {notification}, false},
      {"a window one pixel short of the root", {{.width = -1, .ofRoot = true}}, false},
      {"an input-only window over the root above a notification",
       {notification, {.ofRoot = true, .windowClass = XCB_WINDOW_CLASS_INPUT_ONLY}}, false},
      {"a notification above a locker's window", {locker, notification}, true},
      {"an unmapped window the size of the root under a notification",
       {{.ofRoot = true, .mapped = false}, notification}, false},
      {"a window the size of the root shaped to a notification's box",
       {{.ofRoot = true, .shape = box}}, false},
      {"a window the size of the root shaped to two halves that meet",
       {{.ofRoot = true, .shape = halves}}, true},
      {"a window the size of the root shaped to two halves a column apart",
       {{.ofRoot = true, .shape = halvesAColumnApart}}, false},
      {"a window larger than the root shaped to the root",
       {{.x = -10, .y = -10, .width = 20, .height = 20, .ofRoot = true, .shape = rootAt10}}, true},
      {"a window larger than the root shaped to the root's size at its own corner",
       {{.x = -10, .y = -10, .width = 20, .height = 20, .ofRoot = true, .shape = rootAt0}}, false},
      {"a box-shaped window above a locker's window", {locker, {.ofRoot = true, .shape = box}},
       true},
      {"a transparent ARGB window the size of the root", {{.ofRoot = true, .argb = true}}, true},
      {"a transparent ARGB window the size of the root shaped to a box",
       {{.ofRoot = true, .argb = true, .shape = box}}, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaverWindowRig rig;
    ASSERT_TRUE(rig.saverOnTop());
    const int rootWidth = rig.saver().rootWidth(), rootHeight = rig.saver().rootHeight();
    for (const Window& window : c.windows) {
      OtherWindowLook look{
          .windowClass = window.windowClass, .mapped = window.mapped, .argb = window.argb};
      if (window.shape) look.shape = window.shape(rootWidth, rootHeight);
      rig.makeWindow(window.x, window.y, window.width + (window.ofRoot ? rootWidth : 0),
                     window.height + (window.ofRoot ? rootHeight : 0), look);
    }
    rig.settle();
    EXPECT_EQ(rig.saverOnTop(), !c.taken);
    EXPECT_EQ(rig.window().mayBeSeen(), !c.taken);
  }
}

TEST(SaverWindowLocker, AWindowThatTookTheScreenAndShrinksItsShapeIsRisenAbove) {
  SaverWindowRig rig;
  const xcb_window_t window =
      rig.makeWindow(0, 0, rig.saver().rootWidth(), rig.saver().rootHeight());
  rig.settle();
  ASSERT_FALSE(rig.window().mayBeSeen());
  rig.setShape(window, {{100, 100, 300, 80}});
  rig.settle();
  EXPECT_TRUE(rig.saverOnTop());
  EXPECT_TRUE(rig.window().mayBeSeen());
}

TEST(SaverWindowLocker, SleepsUnderAWindowThatTakesTheScreenUntilItGoes) {
  SaverWindowRig rig;
  const xcb_window_t locker =
      rig.makeWindow(0, 0, rig.saver().rootWidth(), rig.saver().rootHeight());
  rig.settle();
  ASSERT_FALSE(rig.window().mayBeSeen());
  // A minute later the window goes; its events reach the saver's socket.
  const std::uint32_t gone = rig.time().millis() + 60000;
  auto unmap = rig.time().createTimer([&] {
    xcb_unmap_window(rig.other(), locker);
    syncWith(rig.other());
    syncWith(rig.saver().get());
    rig.time().markReadable(xcb_get_file_descriptor(rig.saver().get()));
  });
  unmap->setInterval(60000);
  const std::uint64_t pumpsBefore = rig.time().pumps();
  rig.window().awaitSeen();
  unmap->setInterval(0);
  EXPECT_TRUE(rig.window().mayBeSeen());
  EXPECT_GE(static_cast<std::int32_t>(rig.time().millis() - gone), 0) << "woke before it went";
  // Asleep, the loop woke for the monitors' state once a period at most (a
  // server without DPMS is asked once), and for the window's going.
  EXPECT_LE(rig.time().pumps() - pumpsBefore, 60000 / DarkScreenWatch::kAskEveryMs + 3);
  EXPECT_EQ(rig.inputs(), 0);
}

TEST(SaverWindowLocker, AKeyWhileAsleepEndsTheSleep) {
  SaverWindowRig rig;
  rig.makeWindow(0, 0, rig.saver().rootWidth(), rig.saver().rootHeight());
  rig.settle();
  ASSERT_FALSE(rig.window().mayBeSeen());
  // A key press sent to the saver's window, as the server sends one.
  auto key = rig.time().createTimer([&] {
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.event = rig.focus();
    press.root = rig.root();
    press.detail = 65;
    xcb_send_event(rig.other(), 0, press.event, XCB_EVENT_MASK_KEY_PRESS,
                   reinterpret_cast<const char*>(&press));
    syncWith(rig.other());
    syncWith(rig.saver().get());
    rig.time().markReadable(xcb_get_file_descriptor(rig.saver().get()));
  });
  key->setInterval(30000);
  rig.window().awaitSeen();
  key->setInterval(0);
  EXPECT_EQ(rig.inputs(), 1);
  EXPECT_FALSE(rig.window().mayBeSeen()) << "the window still covers the saver";
}

}  // namespace
}  // namespace tovrik
