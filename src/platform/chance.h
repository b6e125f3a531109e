#pragma once
// The random generator: uniform draws in [0, 1) held as 32-bit floats.

#include <cstdint>
#include <random>

namespace tovrik {

class Chance {
 public:
  virtual ~Chance() = default;
  // Seeds the generator as an animation run does: from the time of day.
  virtual void seedFromTimeOfDay() = 0;
  // One draw, uniform in [0, 1).
  float draw() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

 protected:
  void seed(std::uint32_t s) { gen_.seed(s); }

 private:
  std::mt19937 gen_;
};

// Seeds from the seconds since midnight of a clock.
class Clock;
class ClockChance final : public Chance {
 public:
  explicit ClockChance(Clock& clock) : clock_(clock) {}
  void seedFromTimeOfDay() override;

 private:
  Clock& clock_;
};

// Seeds with one fixed number every time, so a run is reproducible.
class FixedSeedChance final : public Chance {
 public:
  explicit FixedSeedChance(std::uint32_t s) : seed_(s) { seed(s); }
  void seedFromTimeOfDay() override { seed(seed_); }

 private:
  std::uint32_t seed_;
};

}  // namespace tovrik
