#pragma once
// The random generator: uniform draws in [0, 1) held as 32-bit floats.

#include <cstdint>
#include <random>
#include <vector>

namespace tovrik {

class Chance {
 public:
  virtual ~Chance() = default;
  // Seeds the generator as an animation run does: from the time of day.
  virtual void seedFromTimeOfDay() = 0;
  // One draw, uniform in [0, 1).
  virtual float draw() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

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

// Hands out a scripted list of draws (then 0.5 for ever), for tests that need
// particular draws; counts the draws made.
class ScriptedChance final : public Chance {
 public:
  explicit ScriptedChance(std::vector<float> draws = {}) : draws_(std::move(draws)) {}
  void seedFromTimeOfDay() override {}
  float draw() override { return made_ < draws_.size() ? draws_[made_++] : (++made_, 0.5f); }
  std::size_t made() const { return made_; }
  void script(std::vector<float> draws) {
    draws_ = std::move(draws);
    made_ = 0;
  }

 private:
  std::vector<float> draws_;
  std::size_t made_ = 0;
};

}  // namespace tovrik
