/*
 * Walks a colon-separated list, matching whole items only.
 */
#include "idle/holds/hold_answers.h"

#include <algorithm>

namespace tovrik {

bool blockedListHasIdle(const std::string& blocked) {
  std::size_t from = 0;
  while (from <= blocked.size()) {
    const std::size_t to = std::min(blocked.find(':', from), blocked.size());
    if (blocked.compare(from, to - from, "idle") == 0) return true;
    // Past the last item this is size() + 1, which ends the loop.
    from = to + 1;
  }
  return false;
}

}  // namespace tovrik
