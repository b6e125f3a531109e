// The host window's id as the saver host writes it, the choice of the monitor
// a preview pane shows, and whether a window shows the animation at full size
// or as a pane.

#include "platform/x11/host_window.h"

#include <gtest/gtest.h>

namespace tovrik {
namespace {

// White space around the number is accepted, but anything else left over refuses the whole text,
// as in "12abc" or "1 2". Zero is refused too, since X uses it for no window. The largest id is
// 4294967295; one more must fail and not wrap round to 0.
TEST(HostWindow, WindowIdIsDecimalOrHexadecimal) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {.text = "12345", .id = 12345},
      {.text = "0x1a00003", .id = 0x1a00003},
      {.text = "0X1A00003", .id = 0x1a00003},
      {.text = " 0x400007\n", .id = 0x400007},
      {.text = "4294967295", .id = 0xFFFFFFFFu},
      {.text = "0xffffffff", .id = 0xFFFFFFFFu},
      {.text = "", .id = std::nullopt},
      {.text = "0", .id = std::nullopt},
      {.text = "0x", .id = std::nullopt},
      {.text = "12abc", .id = std::nullopt},
      {.text = "-5", .id = std::nullopt},
      {.text = "4294967296", .id = std::nullopt},
      {.text = "0x100000000", .id = std::nullopt},
      {.text = "0x1g", .id = std::nullopt},
      {.text = "1 2", .id = std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWindowId(c.text), c.id) << '"' << c.text << '"';
}

TEST(HostWindow, PaneShowsTheMonitorHoldingMostOfIt) {
  const std::vector<Rect> two = {{0, 0, 1280, 800}, {1280, 0, 1024, 768}};
  struct Case {
    const char* name;
    Rect pane;
    Rect monitor;
  };
  // The pane at x = 1200 spans 1200 to 1680: 80 of its columns lie on the first monitor and 400 on
  // the second, so the second wins although the pane's corner is on the first. With no overlap at
  // all, the first in the list is the answer.
  const Case cases[] = {
      {.name = "inside the first", .pane = {100, 100, 480, 270}, .monitor = two[0]},
      {.name = "inside the second", .pane = {1400, 100, 480, 270}, .monitor = two[1]},
      {.name = "mostly on the second", .pane = {1200, 0, 480, 270}, .monitor = two[1]},
      {.name = "on neither: the first (primary)", .pane = {3000, 0, 100, 100}, .monitor = two[0]},
  };
  for (const Case& c : cases) {
    const Rect m = monitorHoldingMost(two, c.pane);
    EXPECT_TRUE(m == c.monitor) << c.name << ": " << m.x << "," << m.y << " " << m.w << "x" << m.h;
  }
}

// A window covering its monitor on both axes shows the animation 1:1 at its
// own size, bounded by the desktop; any other is a pane of the monitor's.
TEST(HostWindow, FullSizeOnlyWhenTheWindowCoversItsMonitor) {
  // The desktop is larger than the monitor on both axes, so a window can exceed the one and still
  // fit in the other, as 1200 x 790 does.
  const Rect monitor{0, 0, 1024, 768};
  const ScreenSize desktop{2304, 800};
  struct Case {
    const char* name;
    ScreenSize window;
    Rect monitor;
    // The size the animation is drawn for, then whether the window is a preview pane. A pane takes
    // the monitor's size, not its own.
    HostView view;
  };
  // Both axes must reach the monitor's size: one row short, 1024 x 767, is already a pane, and
  // extra width does not make up for missing height. At full size each axis is limited by itself,
  // so 1100 x 5000 becomes 1100 x 800. An empty monitor is covered by any window, which then keeps
  // its own size.
  const Case cases[] = {
      {.name = "as large as the monitor",
       .window = {1024, 768},
       .monitor = monitor,
       .view = {{1024, 768}, false}},
      {.name = "smaller on both axes",
       .window = {480, 270},
       .monitor = monitor,
       .view = {{1024, 768}, true}},
      {.name = "as wide, less high",
       .window = {1024, 767},
       .monitor = monitor,
       .view = {{1024, 768}, true}},
      {.name = "as high, less wide",
       .window = {1023, 768},
       .monitor = monitor,
       .view = {{1024, 768}, true}},
      {.name = "wider, less high",
       .window = {2000, 300},
       .monitor = monitor,
       .view = {{1024, 768}, true}},
      {.name = "larger on both axes",
       .window = {1200, 790},
       .monitor = monitor,
       .view = {{1200, 790}, false}},
      {.name = "larger than the desktop",
       .window = {65535, 65535},
       .monitor = monitor,
       .view = {{2304, 800}, false}},
      {.name = "larger than the desktop on one axis",
       .window = {1100, 5000},
       .monitor = monitor,
       .view = {{1100, 800}, false}},
      {.name = "on no monitor", .window = {300, 200}, .monitor = {}, .view = {{300, 200}, false}},
  };
  for (const Case& c : cases) {
    const HostView view = hostViewFor(c.window, c.monitor, desktop);
    EXPECT_TRUE(view == c.view) << c.name << ": " << view.screen.width << "x" << view.screen.height
                                << (view.preview ? " pane" : " full");
  }
}

}  // namespace
}  // namespace tovrik
