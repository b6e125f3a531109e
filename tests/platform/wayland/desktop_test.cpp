// The saver's desktop against the test compositor: outputs going while it runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/wayland/compositor/test_compositor.h"
#include "platform/wayland/desktop.h"

namespace tovrik::test {
namespace {

TEST(WaylandDesktop, KeysStillEndTheSaverAfterAnOutputGoes) {
  TestCompositor compositor({{0, 0, 640, 480}, {640, 0, 320, 240}});
  // The desktop connects to the compositor named here, as a compositor hands a socket to a
  // program it starts.
  setenv("WAYLAND_SOCKET", std::to_string(compositor.connectClient()).c_str(), 1);
  int keys = 0;
  WaylandDesktop desktop(OutputEvents{.clickOrKey = [&] { ++keys; }, .screenResized = nullptr});
  PixelImage image;
  const ScreenSize size = desktop.open(image);
  ASSERT_EQ(size, (ScreenSize{960, 480}));  // both outputs are covered
  image.resize(size.width, size.height);
  desktop.present({{0, 0, size.width, size.height}});

  // present() reads what the compositor sent, which is in the socket by then.
  compositor.send(Input::KeyPress);
  desktop.present({});
  EXPECT_EQ(keys, 1);

  compositor.removeOutput(1);
  desktop.present({});
  for (Input input : {Input::KeyPress, Input::ButtonPress}) {
    const int before = keys;
    compositor.send(input);
    desktop.present({});
    EXPECT_EQ(keys - before, 1) << inputName(input) << " after the output went";
  }
}

}  // namespace
}  // namespace tovrik::test
