// Which saver runs, from the launcher's starts and ends and the mark's
// holders, on virtual time.

#include "idle/launcher/running_saver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_time.h"

namespace tovrik {
namespace {

// The two ids only have to differ from each other and from 0, which as a mark value means that
// nobody holds it.
constexpr long long kOwn = 4001;
constexpr long long kHand = 4002;

// One step: "own+" the own saver starts, "own-" it ends, "mark N" the mark's
// holder is N (own, hand or 0), "wait MS".
struct Step {
  const char* what;
  // Read only by "mark" (a holder's id) and "wait" (milliseconds); the own steps leave it at 0.
  long long value = 0;
};

struct RunCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<bool> changes;  // ActiveChanged as told
  std::vector<bool> others;   // a hand-started saver coming and going
  bool activeAtEnd;
  // Whole seconds, the fraction dropped: waits of 1500 and 1600 ms make 3100 ms and are expected
  // as 3. It is 0 once no saver runs.
  std::uint32_t secondsAtEnd;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class RunningSaverTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunningSaverTest, TellsEachStartAndEndOnce) {
  VirtualTime time;
  std::vector<bool> changes, others;
  // Both callbacks append, so a change told twice, left out or told in the wrong order makes the
  // lists differ from the expected ones.
  RunningSaver running(time, [&](bool active) { changes.push_back(active); },
                       [&](bool runs) { others.push_back(runs); });
  for (const Step& step : GetParam().steps) {
    const std::string what = step.what;
    // A step's word must match one of these four exactly; another word does nothing and the case
    // runs on without that step.
    if (what == "own+")
      running.ownStarted(kOwn);
    else if (what == "own-")
      running.ownEnded();
    else if (what == "mark")
      running.markHeldBy(step.value);
    else if (what == "wait")
      time.advance(std::uint32_t(step.value));
  }
  EXPECT_EQ(changes, GetParam().changes);
  EXPECT_EQ(others, GetParam().others);
  EXPECT_EQ(running.active(), GetParam().activeAtEnd);
  EXPECT_EQ(running.activeSeconds(), GetParam().secondsAtEnd);
}

// The last case shows the handover: the own saver starts at 0, the hand-started one holds the mark
// from 4000 ms, and the own one ends at that same moment. Activity never breaks, so a single true
// is told and the count reaches 6 s, not 2. In own_mark_seen_after_its_end the mark still names
// the own saver after its end, which must count neither as a new start nor as a hand-started
// saver.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunningSaverTest,
    ::testing::Values(
        RunCase{"own_saver_and_its_mark", {{"own+"}, {"mark", kOwn}, {"wait", 2500}, {"own-"}, {"mark", 0}},
                {true, false}, {}, false, 0},
        RunCase{"own_saver_running", {{"own+"}, {"wait", 1500}, {"mark", kOwn}, {"wait", 1600}}, {true}, {}, true, 3},
        RunCase{"hand_started", {{"mark", kHand}, {"wait", 7000}}, {true}, {true}, true, 7},
        RunCase{"hand_started_ends", {{"mark", kHand}, {"wait", 7000}, {"mark", 0}}, {true, false}, {true, false},
                false, 0},
        RunCase{"own_mark_seen_after_its_end",
                {{"own+"}, {"mark", kOwn}, {"own-"}, {"mark", kOwn}, {"mark", 0}}, {true, false}, {},
                false, 0},
        RunCase{"hand_started_then_own_refused",
                {{"mark", kHand}, {"wait", 1000}, {"own+"}, {"own-"}, {"wait", 1000}}, {true}, {true}, true, 2},
        RunCase{"time_counts_from_the_first_start",
                {{"own+"}, {"wait", 4000}, {"mark", kHand}, {"own-"}, {"wait", 2000}}, {true}, {true}, true, 6}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tovrik
