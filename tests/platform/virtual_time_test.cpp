/*
 * Drives a VirtualTime by hand and checks when timers, watches of readable descriptors and posted
 * events run. The callbacks write to a local string, counter or flag, so a test sees both how
 * often and in what order they ran. Nothing runs when it is marked or posted; it waits for pump()
 * or pumpUntil(), and of these two pumpUntil() is the one that moves the clock.
 */
#include "platform/virtual_time.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrik {
namespace {

TEST(VirtualTime, TimersOfTwoPeriodsTickInOrderAndCount) {
  // 1000 is no multiple of 30, so a's ticks at 1030, 1060 and 1090 show that an interval counts
  // from setInterval() and not from zero.
  VirtualTime time(1000);
  std::string ticks;
  auto a = time.createTimer([&] { ticks += 'a'; });
  auto b = time.createTimer([&] { ticks += 'b'; });
  a->setInterval(30);
  b->setInterval(20);
  // Wait out 100 ms in 10 ms frames, as the frame loop does.
  for (int frame = 0; frame < 10; ++frame) {
    const std::uint32_t start = time.millis();
    // One pumpUntil() may return before its deadline, as it does for a readable descriptor, so the
    // frame repeats it until the full 10 ms have passed.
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
  // An interval of 0 stops the timer, so none of the ticks due every 5 ms comes in the 100 ms
  // pumped.
  t->setInterval(0);
  time.pumpUntil(100);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(time.millis(), 100u);
  time.pump();
  EXPECT_EQ(time.millis(), 100u);
}

TEST(VirtualTime, ReadableDescriptorRunsItsWatchOnceInThePumpWhileEnabled) {
  VirtualTime time;
  std::string reads;
  auto seven = time.watchReadable(7, [&] { reads += '7'; });
  auto eight = time.watchReadable(8, [&] { reads += '8'; });
  EXPECT_TRUE(seven->enabled());
  time.markReadable(7);
  EXPECT_EQ(reads, "") << "read outside the pump";
  time.pump();
  EXPECT_EQ(reads, "7");
  time.pump();
  EXPECT_EQ(reads, "7") << "read again though nothing more came";

  seven->setEnabled(false);
  time.markReadable(7);
  time.markReadable(8);
  time.pump();
  EXPECT_EQ(reads, "78") << "a disabled watch ran";
  // The mark made while the watch was off is kept: the pump before ran only 8, and this one adds
  // the missing 7.
  seven->setEnabled(true);
  time.pump();
  EXPECT_EQ(reads, "787") << "what came while disabled was not read once enabled";
}

TEST(VirtualTime, ReadableDescriptorEndsTheWaitWithoutMovingTheClock) {
  VirtualTime time(50);
  int reads = 0;
  auto watch = time.watchReadable(3, [&] { ++reads; });
  time.markReadable(3);
  time.pumpUntil(100);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(time.millis(), 50u) << "the pump slept though the descriptor was readable";
  watch.reset();
  time.markReadable(3);  // a watch that is gone runs nothing
  time.pumpUntil(100);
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
