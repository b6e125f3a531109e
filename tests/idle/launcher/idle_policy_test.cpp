// When the launcher starts the saver, on virtual time.

#include "idle/launcher/idle_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_time.h"

namespace tovrik {
namespace {

constexpr std::int32_t kDelay = 5000;

class IdlePolicyTest : public ::testing::Test {
 protected:
  IdlePolicyTest()
      : policy(time, kDelay,
               IdlePolicyHooks{[this] { return hold; },
                               [this] {
                                 starts.push_back(time.millis());
                                 return startWorks;
                               }}) {}

  // Runs the loop until the clock reads `ms`.
  void runUntil(std::uint32_t ms) {
    while (time.millis() < ms) time.pumpUntil(ms);
  }

  VirtualTime time;
  std::string hold;        // what holds the saver off now
  bool startWorks = true;  // whether the saver can be started
  std::vector<std::uint32_t> starts;
  IdlePolicy policy;
};

TEST_F(IdlePolicyTest, IdleStartsOneSaverAndNothingMoreWhileItRuns) {
  policy.idle();
  EXPECT_EQ(starts, std::vector<std::uint32_t>{0});
  policy.idle();
  runUntil(10 * kDelay);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_TRUE(policy.saverRunning());
}

TEST_F(IdlePolicyTest, HeldOffLooksAgainEachDelayUntilTheHoldGoes) {
  hold = "an inhibitor";
  policy.idle();
  runUntil(2 * kDelay + 1);
  EXPECT_TRUE(starts.empty());
  hold.clear();
  runUntil(3 * kDelay + 1);
  EXPECT_EQ(starts, std::vector<std::uint32_t>{3 * kDelay});
}

TEST_F(IdlePolicyTest, InputWhileHeldOffEndsTheLooking) {
  hold = "the session is locked";
  policy.idle();
  runUntil(kDelay / 2);
  policy.active();
  hold.clear();
  runUntil(10 * kDelay);
  EXPECT_TRUE(starts.empty());
}

TEST_F(IdlePolicyTest, ASaverThatEndedIsStartedOnlyAtTheNextIdlePeriod) {
  policy.idle();
  policy.saverEnded();  // at once, as a failing saver would
  runUntil(10 * kDelay);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_FALSE(policy.saverRunning());
  policy.active();
  policy.idle();
  EXPECT_EQ(starts.size(), 2u);
}

TEST_F(IdlePolicyTest, ASaverThatCannotStartIsTriedAtTheNextIdlePeriod) {
  startWorks = false;
  policy.idle();
  runUntil(10 * kDelay);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_FALSE(policy.saverRunning());
  startWorks = true;
  policy.idle();
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_TRUE(policy.saverRunning());
}

TEST_F(IdlePolicyTest, TheReleaseOfTheLastInhibitionStartsTheIdlePeriodAgain) {
  hold = "an inhibitor";
  policy.idle();
  runUntil(kDelay + kDelay / 2);  // looked again at kDelay, still held
  hold.clear();
  const std::uint32_t released = time.millis();
  policy.released();
  runUntil(released + kDelay - 1);
  EXPECT_TRUE(starts.empty()) << "started before a whole delay after the release";
  runUntil(released + kDelay + 1);
  EXPECT_EQ(starts, std::vector<std::uint32_t>{released + kDelay});
}

TEST_F(IdlePolicyTest, AReleaseWhileActiveOrRunningStartsNothing) {
  policy.released();
  runUntil(3 * kDelay);
  EXPECT_TRUE(starts.empty());
  policy.idle();
  policy.released();
  runUntil(6 * kDelay);
  EXPECT_EQ(starts.size(), 1u);
}

}  // namespace
}  // namespace tovrik
