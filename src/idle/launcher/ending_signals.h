#pragma once
// SIGTERM, SIGINT and SIGHUP end tovrik-idle through its event loop, so that
// what it changed on the display is put back and the saver it started is
// ended before it goes.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tovrik {

class EndingSignals {
 public:
  // Blocks the signals for every thread (so call it before any thread
  // starts) and reads them from a descriptor the event loop watches; a
  // signal that comes runs `ending`.
  explicit EndingSignals(std::function<void()> ending);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Starts watching; call once the application object exists.
  void watch();

 private:
  int descriptor_ = -1;
  std::function<void()> ending_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tovrik
