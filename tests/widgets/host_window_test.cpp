// The host window's id as the saver host writes it, the choice of the monitor
// a preview pane shows, and whether a window shows the animation at full size
// or as a pane.

#include "platform/x11/host_window.h"

#include <gtest/gtest.h>

namespace tovrik {
namespace {

TEST(HostWindow, WindowIdIsDecimalOrHexadecimal) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {"12345", 12345},
      {"0x1a00003", 0x1a00003},
      {"0X1A00003", 0x1a00003},
      {" 0x400007\n", 0x400007},
      {"4294967295", 0xFFFFFFFFu},
      {"0xffffffff", 0xFFFFFFFFu},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"0x", std::nullopt},
      {"12abc", std::nullopt},
      {"-5", std::nullopt},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"0x1g", std::nullopt},
      {"1 2", std::nullopt},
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
  const Case cases[] = {
      {"inside the first", {100, 100, 480, 270}, two[0]},
      {"inside the second", {1400, 100, 480, 270}, two[1]},
      {"mostly on the second", {1200, 0, 480, 270}, two[1]},
      {"on neither: the first (primary)", {3000, 0, 100, 100}, two[0]},
  };
  for (const Case& c : cases) {
    const Rect m = monitorHoldingMost(two, c.pane);
    EXPECT_TRUE(m == c.monitor) << c.name << ": " << m.x << "," << m.y << " " << m.w << "x" << m.h;
  }
}

// A window covering its monitor on both axes shows the animation 1:1 at its
// own size, bounded by the desktop; any other is a pane of the monitor's.
TEST(HostWindow, FullSizeOnlyWhenTheWindowCoversItsMonitor) {
  const Rect monitor{0, 0, 1024, 768};
  const ScreenSize desktop{2304, 800};
  struct Case {
    const char* name;
    ScreenSize window;
    Rect monitor;
    HostView view;
  };
  const Case cases[] = {
      {"as large as the monitor", {1024, 768}, monitor, {{1024, 768}, false}},
      {"smaller on both axes", {480, 270}, monitor, {{1024, 768}, true}},
      {"as wide, less high", {1024, 767}, monitor, {{1024, 768}, true}},
      {"as high, less wide", {1023, 768}, monitor, {{1024, 768}, true}},
      {"wider, less high", {2000, 300}, monitor, {{1024, 768}, true}},
      {"larger on both axes", {1200, 790}, monitor, {{1200, 790}, false}},
      {"larger than the desktop", {65535, 65535}, monitor, {{2304, 800}, false}},
      {"larger than the desktop on one axis", {1100, 5000}, monitor, {{1100, 800}, false}},
      {"on no monitor", {300, 200}, {}, {{300, 200}, false}},
  };
  for (const Case& c : cases) {
    const HostView view = hostViewFor(c.window, c.monitor, desktop);
    EXPECT_TRUE(view == c.view) << c.name << ": " << view.screen.width << "x" << view.screen.height
                                << (view.preview ? " pane" : " full");
  }
}

}  // namespace
}  // namespace tovrik
