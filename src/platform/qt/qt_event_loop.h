#pragma once
// Timers, watches on readable descriptors and the event pump over Qt's event
// loop.

#include <memory>

#include "platform/clock.h"
#include "platform/event_loop.h"

class QTimer;

namespace tovrik {

class QtEventLoop final : public EventLoop {
 public:
  explicit QtEventLoop(Clock& clock);
  ~QtEventLoop() override;
  std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
  std::unique_ptr<ReadWatch> watchReadable(int fd, std::function<void()> onReadable) override;
  void pump() override;
  void pumpUntil(std::uint32_t deadline) override;

 private:
  Clock& clock_;
  std::unique_ptr<QTimer> wake_;
};

}  // namespace tovrik
