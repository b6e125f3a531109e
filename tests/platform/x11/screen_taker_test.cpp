// Which rectangles cover every monitor: a window that does takes the screen
// from the saver.

#include "platform/x11/screen_taker.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovrik {
namespace {

TEST(ScreenTaker, CoversEveryMonitor) {
  const std::vector<Rect> one{{0, 0, 1024, 768}};
  const std::vector<Rect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // clang-format off
  struct Case { const char* what; Rect area; std::vector<Rect> monitors; bool covers; };
  const Case cases[] = {
      {"the root of one monitor", {0, 0, 1024, 768}, one, true},
      {"beyond the root", {-5, -5, 2000, 2000}, one, true},
      {"a pixel short", {1, 0, 1023, 768}, one, false},
      {"a notification", {100, 100, 400, 300}, one, false},
      {"both monitors", {0, 0, 3200, 1080}, two, true},
      {"the first monitor alone", {0, 0, 1920, 1080}, two, false},
      {"the second monitor alone", {1920, 0, 1280, 1024}, two, false},
      {"no monitor known", {0, 0, 1024, 768}, {}, false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(coversEveryMonitor(c.area, c.monitors), c.covers) << c.what;
}

}  // namespace
}  // namespace tovrik
