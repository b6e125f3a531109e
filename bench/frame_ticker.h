#pragma once
// A 10 ms rhythm on absolute deadlines, as the saver keeps it, for the
// measurement baselines: wait() sleeps until the next deadline and says
// whether the run goes on (a run of 0 seconds goes on until the program is
// killed).

#include <time.h>

namespace tovrik::bench {

class FrameTicker {
 public:
  explicit FrameTicker(long seconds) {
    clock_gettime(CLOCK_MONOTONIC, &next_);
    end_ = seconds > 0 ? next_.tv_sec + seconds : 0;
  }

  bool wait() {
    next_.tv_nsec += 10'000'000;
    if (next_.tv_nsec >= 1'000'000'000) {
      next_.tv_nsec -= 1'000'000'000;
      ++next_.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_, nullptr);
    return end_ == 0 || next_.tv_sec < end_;
  }

 private:
  timespec next_{};
  time_t end_ = 0;
};

}  // namespace tovrik::bench
