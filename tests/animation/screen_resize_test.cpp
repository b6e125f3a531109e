// A change of the screen's size while the animation runs: the run ends and the
// animation starts afresh at the new size, as a run started at that size would.

#include <gtest/gtest.h>

#include <vector>

#include "support/rig.h"

namespace tovrik::testing {
namespace {

struct Seen {
  std::vector<PixelImage> screens;
  std::vector<std::int32_t> xmax, ymax;
};

// Runs the first-run set and records the screen after each frame of the run
// at the final size; `resizeAt` > 0 resizes to w x h after that many frames.
Seen RunAround(int w0, int h0, long resizeAt, int w, int h, long framesAfter) {
  Rig rig(w0, h0);
  Seen seen;
  long calls = 0;
  bool resized = resizeAt == 0;
  long afterResize = 0;
  rig.form.onFrame = [&](long n) {
    ++calls;
    if (!resized) {
      if (calls == resizeAt) {
        rig.surface.resizeScreen(w, h);
        resized = true;
      }
      return;
    }
    if (n == 0 && afterResize > 0) ADD_FAILURE() << "a second restart";
    seen.screens.push_back(rig.surface.pixels());
    seen.xmax.push_back(rig.form.m.xmax);
    seen.ymax.push_back(rig.form.m.ymax);
    EXPECT_FALSE(rig.surface.cursorVisible()) << "the cursor stays hidden across the restart";
    if (++afterResize > framesAfter) rig.form.Stop();
  };
  rig.form.zGo();
  EXPECT_TRUE(rig.surface.cursorVisible());
  EXPECT_EQ(rig.ends, 1);
  return seen;
}

TEST(ScreenResize, RestartsAfreshAtTheNewSize) {
  const Seen fresh = RunAround(320, 200, 0, 320, 200, 150);
  const Seen restarted = RunAround(640, 480, 40, 320, 200, 150);
  ASSERT_EQ(restarted.screens.size(), fresh.screens.size());
  for (std::size_t k = 0; k < fresh.screens.size(); ++k) {
    ASSERT_EQ(restarted.xmax[k], 319);
    ASSERT_EQ(restarted.ymax[k], 199);
    ASSERT_EQ(restarted.screens[k].width(), 320);
    ASSERT_TRUE(restarted.screens[k] == fresh.screens[k]) << "frame " << k << " of the new run";
  }
}

}  // namespace
}  // namespace tovrik::testing
