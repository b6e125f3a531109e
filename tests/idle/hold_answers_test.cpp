/*
 * Runs blockedListHasIdle over a table of colon-separated lists. Only a whole entry idle counts,
 * wherever it stands: idler and sleep:midle give false, and so does an empty list.
 */
#include "idle/hold_answers.h"

#include <gtest/gtest.h>

namespace tovrik {
namespace {

TEST(HoldAnswersTest, BlockedListNamesIdle) {
  const struct {
    const char* blocked;
    bool idle;
  } cases[] = {
      {"", false},
      {"idle", true},
      {"sleep:idle", true},
      {"idle:sleep:shutdown", true},
      {"handle-lid-switch:idle:sleep", true},
      {"sleep:shutdown", false},
      {"idler", false},
      {"sleep:midle", false},
      {"sleep:", false},
  };
  for (const auto& c : cases) EXPECT_EQ(blockedListHasIdle(c.blocked), c.idle) << '"' << c.blocked << '"';
}

}  // namespace
}  // namespace tovrik
