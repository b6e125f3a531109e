/*
 * Compares blockedListHasIdle with the expected answer for each colon-separated list. The entry
 * idle is found alone, first, in the middle or last; an empty list, a trailing colon and longer
 * words such as idler or midle give false.
 */
#include "idle/holds/hold_answers.h"

#include <gtest/gtest.h>

namespace tovrik {
namespace {

TEST(HoldAnswersTest, BlockedListNamesIdle) {
  const struct {
    const char* blocked;
    bool idle;
  } cases[] = {
      {.blocked = "", .idle = false},
      {.blocked = "idle", .idle = true},
      {.blocked = "sleep:idle", .idle = true},
      {.blocked = "idle:sleep:shutdown", .idle = true},
      {.blocked = "handle-lid-switch:idle:sleep", .idle = true},
      {.blocked = "sleep:shutdown", .idle = false},
      {.blocked = "idler", .idle = false},
      {.blocked = "sleep:midle", .idle = false},
      {.blocked = "sleep:", .idle = false},
  };
  for (const auto& c : cases) EXPECT_EQ(blockedListHasIdle(c.blocked), c.idle) << '"' << c.blocked << '"';
}

}  // namespace
}  // namespace tovrik
