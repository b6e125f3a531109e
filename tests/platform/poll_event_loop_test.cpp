// The loop the saver waits in when it draws through its own connection:
// timers on a hand-moved clock (pump never sleeps, so the order and the count
// of ticks depend on the clock alone), and watches on a real pipe.

#include "platform/poll_event_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace tovrik {
namespace {

class HandClock final : public Clock {
 public:
  std::uint32_t millis() override { return now; }
  double secondsSinceMidnight() override { return now / 1000.0; }
  std::uint32_t now = 0;
};

// The real time, for the waits.
class RealClock final : public Clock {
 public:
  std::uint32_t millis() override {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }
  double secondsSinceMidnight() override { return 0; }
};

// A deadline far beyond any wait that ends as it should, however loaded the
// machine, and short of the test runner's limit: a wait that misses what
// should end it fails the test within it.
constexpr std::uint32_t kFarDeadline = 30'000;

struct Pipe {
  Pipe() {
    if (::pipe(fd) != 0) fd[0] = fd[1] = -1;
  }
  ~Pipe() {
    for (const int f : fd)
      if (f >= 0) ::close(f);
  }
  void write() const { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
  void drain() const {
    char c = 0;
    EXPECT_EQ(::read(fd[0], &c, 1), 1);
  }
  int fd[2];
};

TEST(PollEventLoop, DueTimersTickEarliestFirstOncePerPumpAndTakeUpTheirRhythmWhenLate) {
  struct Step {
    std::uint32_t at;   // the clock at the pump
    const char* ticks;  // the ticks so far
  };
  // a every 30 ms and b every 20 ms from 1000. At 1060 both are due: the timer
  // made first goes first. At 1200, late by more than a period, each ticks
  // once and is next due a period later.
  const Step steps[] = {
      {.at = 1010, .ticks = ""},          {.at = 1020, .ticks = "b"},
      {.at = 1030, .ticks = "ba"},        {.at = 1040, .ticks = "bab"},
      {.at = 1060, .ticks = "babab"},     {.at = 1200, .ticks = "bababba"},
      {.at = 1219, .ticks = "bababba"},   {.at = 1220, .ticks = "bababbab"},
      {.at = 1230, .ticks = "bababbaba"},
  };
  HandClock clock;
  clock.now = 1000;
  PollEventLoop loop(clock);
  std::string ticks;
  auto a = loop.createTimer([&] { ticks += 'a'; });
  auto b = loop.createTimer([&] { ticks += 'b'; });
  a->setInterval(30);
  b->setInterval(20);
  for (const Step& s : steps) {
    clock.now = s.at;
    loop.pump();
    EXPECT_EQ(ticks, s.ticks) << "at " << s.at;
  }
  // A stopped timer, or one ended, ticks no more.
  a->setInterval(0);
  b.reset();
  clock.now = 5000;
  loop.pump();
  EXPECT_EQ(ticks, "bababbaba");
}

TEST(PollEventLoop, ATickMayEndOrMakeTimers) {
  HandClock clock;
  PollEventLoop loop(clock);
  int laterTicks = 0;
  std::unique_ptr<Timer> later;
  std::unique_ptr<Timer> first = loop.createTimer([&] {
    first.reset();  // ends itself
    later = loop.createTimer([&] { ++laterTicks; });
    later->setInterval(5);
  });
  first->setInterval(10);
  clock.now = 10;
  loop.pump();
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(laterTicks, 0) << "made at 10, first due at 15";
  clock.now = 15;
  loop.pump();
  EXPECT_EQ(laterTicks, 1);
}

TEST(PollEventLoop, AReadableDescriptorRunsItsWatchWhileEnabled) {
  Pipe pipe;
  ASSERT_GE(pipe.fd[0], 0);
  RealClock clock;
  PollEventLoop loop(clock);
  int reads = 0;
  auto watch = loop.watchReadable(pipe.fd[0], [&] {
    pipe.drain();
    ++reads;
  });
  EXPECT_TRUE(watch->enabled()) << "a new watch is enabled";

  loop.pump();
  EXPECT_EQ(reads, 0) << "nothing to read";

  pipe.write();
  watch->setEnabled(false);
  loop.pump();
  EXPECT_EQ(reads, 0) << "a disabled watch does not run";
  watch->setEnabled(true);
  loop.pump();
  EXPECT_EQ(reads, 1) << "enabled again, it runs for what came meanwhile";

  // A wait ends as soon as the descriptor is readable, long before its deadline.
  pipe.write();
  const std::uint32_t start = clock.millis();
  loop.pumpUntil(start + kFarDeadline);
  EXPECT_EQ(reads, 2);
  EXPECT_LT(clock.millis() - start, kFarDeadline) << "the wait ended only at its deadline";
}

TEST(PollEventLoop, AWaitEndsAtTheFirstTickOrAtTheDeadline) {
  RealClock clock;
  PollEventLoop loop(clock);
  int ticks = 0;
  auto timer = loop.createTimer([&] { ++ticks; });
  timer->setInterval(1);
  // The tick ends the wait, not the far deadline.
  std::uint32_t start = clock.millis();
  while (ticks == 0 && clock.millis() - start < kFarDeadline) loop.pumpUntil(start + kFarDeadline);
  EXPECT_EQ(ticks, 1);
  EXPECT_LT(clock.millis() - start, kFarDeadline) << "the wait ended only at its deadline";

  // With nothing running, the wait lasts until the deadline.
  timer->setInterval(0);
  start = clock.millis();
  loop.pumpUntil(start + 20);
  EXPECT_GE(clock.millis() - start, 20u);
  EXPECT_EQ(ticks, 1);
}

TEST(PollEventLoop, AWatchEndedByAnotherWatchInTheSamePumpDoesNotRun) {
  Pipe one, two;
  RealClock clock;
  PollEventLoop loop(clock);
  std::unique_ptr<ReadWatch> second;
  int firstRuns = 0;
  auto first = loop.watchReadable(one.fd[0], [&] {
    one.drain();
    ++firstRuns;
    second.reset();
  });
  second = loop.watchReadable(two.fd[0], [&] { ADD_FAILURE() << "an ended watch ran"; });
  one.write();
  two.write();
  loop.pump();
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(second, nullptr);
}

}  // namespace
}  // namespace tovrik
