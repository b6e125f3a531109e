// The host window's id as the saver host writes it, and the choice of the
// monitor a preview pane shows.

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

}  // namespace
}  // namespace tovrik
