#pragma once
#include <cstdint>

namespace tovrik {

// The milliseconds from `from` to `to` on the wrapping counter: negative when
// `to` comes first (within 2^31 ms of each other).
inline std::int32_t millisBetween(std::uint32_t from, std::uint32_t to) {
  return static_cast<std::int32_t>(to - from);
}
// Whether a comes before b on the wrapping counter.
inline bool earlier(std::uint32_t a, std::uint32_t b) { return millisBetween(b, a) < 0; }

class Clock {
 public:
  virtual ~Clock() = default;
  // A 32-bit millisecond counter; it wraps after 2^32 ms.
  virtual std::uint32_t millis() = 0;
  virtual double secondsSinceMidnight() = 0;
};

}  // namespace tovrik
