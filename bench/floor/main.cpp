// tovrik-floor: the cheapest program that keeps a 10 ms frame rhythm. It wakes
// every 10 ms on an absolute deadline and does nothing else, so its CPU time is
// what waking at the saver's frame rate costs on this machine: the floor that
// the saver's own figures are measured against.
//
// Usage: tovrik-floor [seconds]   (default: until killed)

#include <time.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  const time_t end = next.tv_sec + seconds;
  for (;;) {
    next.tv_nsec += 10'000'000;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    if (seconds > 0 && next.tv_sec >= end) return 0;
  }
}
