// When the launcher starts the saver, on virtual time.

#include "idle/launcher/idle_policy.h"

#include <gtest/gtest.h>

#include <cctype>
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
                               },
                               [this] { return locked; }, [this] { restarts.push_back(time.millis()); }}) {}

  // Runs the loop until the clock reads `ms`.
  void runUntil(std::uint32_t ms) {
    while (time.millis() < ms) time.pumpUntil(ms);
  }

  VirtualTime time;
  std::string hold;        // what holds the saver off now
  std::string locked;      // what locks the screen now
  std::vector<std::uint32_t> restarts;  // when the source's count was restarted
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

TEST_F(IdlePolicyTest, ALockedScreenHoldsTheSaverOffLikeAHold) {
  locked = "a screen locker holds the keyboard";
  policy.idle();
  runUntil(2 * kDelay + 1);
  EXPECT_TRUE(starts.empty());
  locked.clear();
  runUntil(3 * kDelay + 1);
  EXPECT_EQ(starts, std::vector<std::uint32_t>{3 * kDelay});
}

// How the saver that ends came to run.
enum class Ran { byIdle, byActivate, byHand };

struct EndCase {
  const char* name;
  Ran ran;
  // When the source tells idle after the end, in ms from it; negative: not
  // at all. A saver the launcher started needs a new idle period; one started
  // by hand leaves the session as idle as the source last told.
  std::int32_t idleAfter;
  bool idleWhileRuns;  // the source tells idle while the saver runs
  // When the next saver starts, in ms from the end; negative: none within
  // ten delays.
  std::int32_t startAfter;
  bool asked = false;  // the launcher's own was ended on request
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class IdlePolicyEndTest : public IdlePolicyTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(IdlePolicyEndTest, NoSaverStartsForADelayAfterOneEnded) {
  const EndCase& c = GetParam();
  switch (c.ran) {
    case Ran::byIdle:
      policy.idle();
      break;
    case Ran::byActivate:
      ASSERT_TRUE(policy.activate());
      break;
    case Ran::byHand:
      policy.otherSaverRuns(true);
      break;
  }
  const std::size_t startsBefore = starts.size();
  EXPECT_TRUE(policy.anySaverRuns());
  EXPECT_EQ(startsBefore, c.ran == Ran::byHand ? 0u : 1u);
  runUntil(3 * kDelay);
  // While it runs, the source may tell idle again: nothing starts.
  if (c.idleWhileRuns) policy.idle();
  runUntil(4 * kDelay);
  EXPECT_EQ(starts.size(), startsBefore);
  const std::uint32_t end = time.millis();
  if (c.ran == Ran::byHand)
    policy.otherSaverRuns(false);
  else
    policy.saverEnded(c.asked);
  EXPECT_FALSE(policy.anySaverRuns());
  // The count restarts once at the end of a saver started by hand or ended on
  // request; the own saver ended by input or by itself leaves it alone, so
  // that one failing at once does not come back each delay.
  if (c.ran == Ran::byHand || c.asked)
    EXPECT_EQ(restarts, std::vector<std::uint32_t>{end});
  else
    EXPECT_TRUE(restarts.empty());
  if (c.ran != Ran::byHand) policy.active();  // the input that ended it
  if (c.idleAfter >= 0) {
    runUntil(end + std::uint32_t(c.idleAfter));
    policy.idle();
  }
  runUntil(end + 10 * kDelay);
  std::vector<std::uint32_t> later(starts.begin() + std::ptrdiff_t(startsBefore), starts.end());
  if (c.startAfter < 0)
    EXPECT_TRUE(later.empty()) << "started " << later.front() - end << " ms after the end";
  else
    EXPECT_EQ(later, std::vector<std::uint32_t>{end + std::uint32_t(c.startAfter)});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, IdlePolicyEndTest,
    ::testing::Values(
        EndCase{"own saver, source idle again at once", Ran::byIdle, 1, false, kDelay},
        EndCase{"own saver, source idle again after the delay", Ran::byIdle, kDelay + 7, false, kDelay + 7},
        EndCase{"own saver told idle while it ran, source quiet", Ran::byIdle, -1, true, -1},
        EndCase{"asked-for saver, source idle again at once", Ran::byActivate, 0, true, kDelay},
        EndCase{"asked-for saver, source quiet", Ran::byActivate, -1, true, -1},
        EndCase{"own saver ended on request, source idle at once", Ran::byIdle, 1, true, kDelay, true},
        EndCase{"asked-for saver ended on request, source idle later", Ran::byActivate, kDelay + 3, false,
                kDelay + 3, true},
        EndCase{"hand-started saver in an idle session", Ran::byHand, -1, true, kDelay},
        EndCase{"hand-started saver, source idle at once", Ran::byHand, 1, false, kDelay},
        EndCase{"hand-started saver, source idle later", Ran::byHand, 2 * kDelay, false, 2 * kDelay},
        EndCase{"hand-started saver, source quiet", Ran::byHand, -1, false, -1}),
    [](const ::testing::TestParamInfo<EndCase>& testInfo) {
      std::string name = testInfo.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(IdlePolicyTest, InputAfterAHandStartedSaverEndedWaitsForTheNextIdlePeriod) {
  policy.otherSaverRuns(true);
  policy.idle();
  runUntil(kDelay);
  policy.otherSaverRuns(false);
  policy.active();
  runUntil(10 * kDelay);
  EXPECT_TRUE(starts.empty());
}

struct ActivateCase {
  const char* name;
  const char* hold;
  const char* locked;
  bool otherRuns;
  bool startWorks;
  bool answer;    // whether a saver runs afterwards
  bool started;   // whether the launcher started one
};

void PrintTo(const ActivateCase& c, std::ostream* os) { *os << c.name; }

class IdlePolicyActivateTest : public IdlePolicyTest, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(IdlePolicyActivateTest, StartsNowUnlessLockedOrRunning) {
  const ActivateCase& c = GetParam();
  hold = c.hold;
  locked = c.locked;
  startWorks = c.startWorks;
  if (c.otherRuns) policy.otherSaverRuns(true);
  runUntil(kDelay / 2);  // the session active, far from idle
  EXPECT_EQ(policy.activate(), c.answer);
  EXPECT_EQ(starts.size(), c.started ? 1u : 0u);
  EXPECT_EQ(policy.saverRunning(), c.started && c.startWorks);
  // Asked again while it runs: the same saver, none more.
  if (c.answer) {
    EXPECT_TRUE(policy.activate());
    EXPECT_EQ(starts.size(), c.started ? 1u : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Activations, IdlePolicyActivateTest,
    ::testing::Values(ActivateCase{"nothing holds", "", "", false, true, true, true},
                      ActivateCase{"held by an inhibitor", "a film plays", "", false, true, true, true},
                      ActivateCase{"screen locked", "", "a screen locker", false, true, false, false},
                      ActivateCase{"hand-started saver runs", "", "", true, true, true, false},
                      ActivateCase{"saver cannot start", "", "", false, false, false, true}),
    [](const ::testing::TestParamInfo<ActivateCase>& testInfo) {
      std::string name = testInfo.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(IdlePolicyTest, ANewDelayWhileWaitingAfterAnEndIsWaitedFromNow) {
  policy.idle();
  policy.saverEnded();
  runUntil(kDelay / 5);
  policy.setDelay(kDelay / 2);
  policy.idle();
  runUntil(kDelay / 5 + kDelay / 2 - 1);
  EXPECT_EQ(starts.size(), 1u);
  runUntil(kDelay);
  EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, kDelay / 5 + kDelay / 2}));
}

TEST_F(IdlePolicyTest, AnAskedForSaverThatEndsIsFollowedByTheDelayAsAnother) {
  ASSERT_TRUE(policy.activate());
  policy.idle();  // told while it runs
  EXPECT_EQ(starts.size(), 1u);
  runUntil(kDelay);
  policy.saverEnded(true);
  // The source tells idle at once, as one that did not see the end would.
  policy.idle();
  runUntil(2 * kDelay - 1);
  EXPECT_EQ(starts.size(), 1u);
  runUntil(2 * kDelay + 1);
  EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 2 * kDelay}));
}

}  // namespace
}  // namespace tovrik
