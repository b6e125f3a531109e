// Keys and clicks that end the saver's own X window wherever they go: to a
// window of another client that has the focus or lies under the pointer, and
// the wheel's turns too; moving the pointer never ends it, and what another
// client's grab holds does not reach it. The input is a person's, through the
// server (XTEST). Runs on the display named by DISPLAY.

#include <xcb/xcb.h>

#include <vector>

#include "fake_input.h"
#include "saver_window_rig.h"

namespace tovrik {
namespace {

// Any keycode the server has: XTEST presses it whether or not it has a symbol.
constexpr std::uint8_t kKey = 38;

enum class Press {
  key,
  click1,
  click2,
  click3,
  wheelUp,
  wheelDown,
  wheelLeft,
  wheelRight,
  motion,
  keyAndClick
};

void press(FakeInput& input, Press what, xcb_window_t root) {
  switch (what) {
    case Press::key:
      input.key(kKey);
      break;
    case Press::click1:
    case Press::click2:
    case Press::click3:
    case Press::wheelUp:
    case Press::wheelDown:
    case Press::wheelLeft:
    case Press::wheelRight:
      input.click(static_cast<std::uint8_t>(static_cast<int>(what)));  // buttons 1 to 7
      break;
    case Press::keyAndClick:
      input.key(kKey);
      input.click(1);
      break;
    case Press::motion:
      for (int step = 0; step < 10; ++step) input.moveTo(root, 100 + 50 * step, 100 + 30 * step);
      break;
  }
}

// Another client's window, with the focus and under the pointer, gets the
// presses before the saver hears of it (the saver reads nothing until the rig
// settles): what reaches the saver comes only through watching the whole
// display. Whatever the server sent it is read once the rig settles.
void pressesGoElsewhere(SaverWindowRig& rig, FakeInput& input) {
  const xcb_window_t other = rig.makeWindow(0, 0, 40, 40);
  xcb_set_input_focus(rig.other(), XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
  input.moveTo(rig.root(), 20, 20);
}

TEST(SaverWindowInput, PressesEndTheSaverWhereverTheyGoAndMotionDoesNot) {
  // clang-format off
  struct Case {
    const char* what;
    std::vector<Press> presses;
    int inputs;  // the saver reports
  };
  const Case cases[] = {
      {"a key", {Press::key}, 1},
      {"a click of the left button", {Press::click1}, 1},
      {"a click of the middle button", {Press::click2}, 1},
      {"a click of the right button", {Press::click3}, 1},
      {"the wheel turned up", {Press::wheelUp}, 1},
      {"the wheel turned down", {Press::wheelDown}, 1},
      {"the wheel tilted left", {Press::wheelLeft}, 1},
      {"the wheel tilted right", {Press::wheelRight}, 1},
      {"the pointer moved", {Press::motion}, 0},
      {"the pointer moved, then a key", {Press::motion, Press::key}, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaverWindowRig rig;
    FakeInput input(rig.other());
    ASSERT_TRUE(input.available()) << "the server has no XTEST";
    pressesGoElsewhere(rig, input);
    for (const Press p : c.presses) press(input, p, rig.root());
    rig.settle();
    EXPECT_EQ(rig.inputs(), c.inputs);
  }
}

TEST(SaverWindowInput, WhatAnotherClientsGrabHoldsDoesNotReachTheSaver) {
  // clang-format off
  struct Case {
    const char* what;
    bool keyboard, pointer;  // what the other client grabs
    Press press;
    int inputs;  // the saver reports
  };
  const Case cases[] = {
      {"the pointer held, a click", false, true, Press::click1, 0},
      {"the pointer held, the wheel", false, true, Press::wheelDown, 0},
      {"the pointer held, a key", false, true, Press::key, 1},
      {"the keyboard held, a key", true, false, Press::key, 0},
      {"the keyboard held, a click", true, false, Press::click1, 1},
      {"the keyboard and the pointer held, a key and a click", true, true, Press::keyAndClick, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaverWindowRig rig;
    FakeInput input(rig.other());
    ASSERT_TRUE(input.available()) << "the server has no XTEST";
    // (The focus elsewhere, the keyboard grab is not the saver's to hear of.)
    pressesGoElsewhere(rig, input);
    if (c.keyboard)
      std::free(
          xcb_grab_keyboard_reply(rig.other(),
                                  xcb_grab_keyboard(rig.other(), 0, rig.root(), XCB_CURRENT_TIME,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                  nullptr));
    if (c.pointer)
      std::free(xcb_grab_pointer_reply(
          rig.other(),
          xcb_grab_pointer(rig.other(), 0, rig.root(), XCB_EVENT_MASK_BUTTON_PRESS,
                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                           XCB_CURRENT_TIME),
          nullptr));
    press(input, c.press, rig.root());
    rig.settle();
    EXPECT_EQ(rig.inputs(), c.inputs);
  }
}

}  // namespace
}  // namespace tovrik
