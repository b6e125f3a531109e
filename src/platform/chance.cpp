#include "platform/chance.h"

#include <cmath>

#include "platform/clock.h"

namespace tovrik {

void ClockChance::seedFromTimeOfDay() {
  // Milliseconds since midnight: two runs started in the same second still differ.
  seed(static_cast<std::uint32_t>(std::llround(clock_.secondsSinceMidnight() * 1000.0)));
}

}  // namespace tovrik
