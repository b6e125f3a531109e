#pragma once
#include <cstdint>

namespace tovrik {

class Clock {
 public:
  virtual ~Clock() = default;
  // A 32-bit millisecond counter; it wraps after 2^32 ms.
  virtual std::uint32_t millis() = 0;
  virtual double secondsSinceMidnight() = 0;
};

}  // namespace tovrik
