#include "platform/virtual_time.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrik {
namespace {

TEST(VirtualTime, TimersOfTwoPeriodsTickInOrderAndCount) {
  VirtualTime time(1000);
  std::string ticks;
  auto a = time.createTimer([&] { ticks += 'a'; });
  auto b = time.createTimer([&] { ticks += 'b'; });
  a->setInterval(30);
  b->setInterval(20);
  // Wait out 100 ms in 10 ms frames, as the frame loop does.
  for (int frame = 0; frame < 10; ++frame) {
    const std::uint32_t start = time.millis();
    do time.pumpUntil(start + 10);
    while (time.millis() - start < 10);
  }
  EXPECT_EQ(time.millis(), 1100u);
  // b at 20, 40, 60, 80, 100; a at 30, 60, 90. At 60 both are due: the timer
  // made first goes first.
  EXPECT_EQ(ticks, "bababbab");
}

TEST(VirtualTime, StoppedTimerNeverTicksAndPumpDoesNotAdvance) {
  VirtualTime time;
  int ticks = 0;
  auto t = time.createTimer([&] { ++ticks; });
  t->setInterval(5);
  t->setInterval(0);
  time.pumpUntil(100);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(time.millis(), 100u);
  time.pump();
  EXPECT_EQ(time.millis(), 100u);
}

TEST(VirtualTime, PostedEventsRunInsideThePump) {
  VirtualTime time;
  bool ran = false;
  time.post([&] { ran = true; });
  EXPECT_FALSE(ran);
  time.pump();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tovrik
