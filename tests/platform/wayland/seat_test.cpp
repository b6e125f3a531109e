// A seat's input against the test compositor: what ends the saver and what does not.
#include "platform/wayland/seat.h"

#include <gtest/gtest.h>

#include "platform/wayland/compositor/test_client.h"
#include "platform/wayland/compositor/test_compositor.h"

namespace tovrik::test {
namespace {

TEST(WaylandSeat, PressesTurnsAndTouchesEndTheSaverMotionAndReleasesDoNot) {
  struct Case {
    Input input;
    bool ends;
  };
  const Case cases[] = {
      {.input = Input::KeyPress, .ends = true},     {.input = Input::ButtonPress, .ends = true},
      {.input = Input::TouchDown, .ends = true},    {.input = Input::WheelTurn, .ends = true},
      {.input = Input::KeyRelease, .ends = false},  {.input = Input::ButtonRelease, .ends = false},
      {.input = Input::TouchUp, .ends = false},     {.input = Input::PointerMotion, .ends = false},
      {.input = Input::TouchMotion, .ends = false},
  };
  TestCompositor compositor;
  TestClient client(compositor.connectClient());
  // A touch lands on a surface of the client's.
  wl_surface* surface = wl_compositor_create_surface(client.compositor());
  int ended = 0;
  {
    WaylandSeat seat(client.seatName(), client.takeSeat(), [&] { ++ended; });
    client.roundtrip();  // the seat's capabilities: the devices are asked for
    client.roundtrip();  // the devices are made
    ASSERT_EQ(compositor.inputDevices(), 3);
    for (const Case& c : cases) {
      const int before = ended;
      compositor.send(c.input);
      client.roundtrip();
      EXPECT_EQ(ended - before, c.ends ? 1 : 0) << inputName(c.input);
    }
  }
  wl_surface_destroy(surface);
  // The seat released its devices.
  client.roundtrip();
  EXPECT_EQ(compositor.inputDevices(), 0);
}

}  // namespace
}  // namespace tovrik::test
