// The saver's desktop against the test compositor: outputs going while it runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/virtual_time.h"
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
  VirtualTime time;
  WaylandDesktop desktop(OutputEvents{.clickOrKey = [&] { ++keys; }, .screenResized = nullptr},
                         time);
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

// On virtual time, the socket made readable is read in the pump only until the
// first frame; from then on the frames read it.
TEST(WaylandDesktop, CompositorWakesTheProgramUntilTheFirstFrameOnly) {
  TestCompositor compositor({{0, 0, 640, 480}});
  const int socket = compositor.connectClient();
  setenv("WAYLAND_SOCKET", std::to_string(socket).c_str(), 1);
  int keys = 0;
  VirtualTime time;
  WaylandDesktop desktop(OutputEvents{.clickOrKey = [&] { ++keys; }, .screenResized = nullptr},
                         time);
  PixelImage image;
  const ScreenSize size = desktop.open(image);
  image.resize(size.width, size.height);
  compositor.send(Input::KeyPress);
  time.markReadable(socket);
  time.pump();
  EXPECT_EQ(keys, 1) << "a key before the first frame did not wake the program";

  desktop.present({{0, 0, size.width, size.height}});
  compositor.send(Input::KeyPress);
  time.markReadable(socket);
  time.pump();
  EXPECT_EQ(keys, 1) << "a key after the first frame woke the program";
  desktop.present({});
  EXPECT_EQ(keys, 2) << "the next frame did not read the key";
}

}  // namespace
}  // namespace tovrik::test
