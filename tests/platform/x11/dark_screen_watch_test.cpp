// The watch on the monitors' power state, on virtual time: it asks once a
// period and never more often, follows the answers, takes input as lit
// monitors, and stops asking a server that cannot tell.

#include "platform/x11/dark_screen_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/virtual_time.h"

namespace tovrik {
namespace {

constexpr std::int32_t kPeriod = DarkScreenWatch::kAskEveryMs;

// Pumps the loop until its clock reads `until`.
void runUntil(VirtualTime& time, std::uint32_t until) {
  while (static_cast<std::int32_t>(until - time.millis()) > 0) time.pumpUntil(until);
}

TEST(DarkScreenWatch, AsksOnceAPeriodAndFollowsTheAnswers) {
  // clang-format off
  struct Case {
    const char* what;
    std::vector<std::optional<bool>> answers;  // to the questions in turn; then the last again
    std::vector<bool> dark;                    // read just after each period
    int asked;                                 // questions over those periods
  };
  const Case cases[] = {
      {"monitors lit", {false}, {false, false, false}, 3},
      {"monitors going dark, then lit again", {false, true, true, false},
       {false, true, true, false, false}, 5},
      {"a server without DPMS, asked once", {std::nullopt}, {false, false, false}, 1},
      {"dark, then the server stops telling", {true, std::nullopt, true}, {true, false, false}, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualTime time;
    int asked = 0;
    DarkScreenWatch watch(time, [&]() -> std::optional<bool> {
      const std::size_t at = std::min<std::size_t>(asked, c.answers.size() - 1);
      ++asked;
      return c.answers[at];
    });
    EXPECT_FALSE(watch.dark()) << "dark before any answer";
    for (std::size_t period = 0; period < c.dark.size(); ++period) {
      const std::uint32_t start = static_cast<std::uint32_t>(period) * kPeriod;
      runUntil(time, start + kPeriod - 1);
      EXPECT_EQ(asked, std::min<int>(static_cast<int>(period), c.asked)) << "asked early";
      runUntil(time, start + kPeriod);
      EXPECT_EQ(watch.dark(), c.dark[period]) << "after period " << period;
    }
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(DarkScreenWatch, InputLightsTheMonitorsAtOnce) {
  VirtualTime time;
  DarkScreenWatch watch(time, [] { return std::optional<bool>(true); });
  runUntil(time, kPeriod);
  ASSERT_TRUE(watch.dark());
  watch.inputCame();
  EXPECT_FALSE(watch.dark());
  runUntil(time, 2 * kPeriod);
  EXPECT_TRUE(watch.dark()) << "the next answer does not count";
}

}  // namespace
}  // namespace tovrik
