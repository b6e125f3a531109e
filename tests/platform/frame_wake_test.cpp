// The wake policy of a display connection's socket, on virtual time: what
// arrives wakes the program from the opening of the output until its first
// frame, and again after each opening, never in between.
#include "platform/frame_wake.h"

#include <gtest/gtest.h>

#include "platform/virtual_time.h"

namespace tovrik {
namespace {

constexpr int kSocket = 5;

TEST(FrameWake, SocketWakesTheProgramFromEachOpeningUntilTheFirstFrame) {
  VirtualTime time;
  int reads = 0;
  FrameWake wake(time, kSocket, [&] { ++reads; });
  // Arrival, then a pump: whether the handler ran.
  const auto woken = [&] {
    const int before = reads;
    time.markReadable(kSocket);
    time.pump();
    return reads > before;
  };
  EXPECT_TRUE(woken()) << "before any output was opened";
  wake.opened();
  EXPECT_TRUE(woken()) << "after the opening, before the first frame";
  wake.framePresented();
  EXPECT_FALSE(woken()) << "after the first frame";
  wake.framePresented();
  EXPECT_FALSE(woken()) << "after a later frame";
  wake.opened();
  EXPECT_TRUE(woken()) << "after opening again";
  EXPECT_TRUE(wake.wakes());
}

}  // namespace
}  // namespace tovrik
