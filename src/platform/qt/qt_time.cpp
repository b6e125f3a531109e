/*
 * Supplies a steady millisecond counter, the time of day, repeating timers and event pumping that
 * can sleep up to a deadline. Deadlines are values of the same wrapping 32-bit counter, so
 * pumpUntil() compares them by signed difference. Callbacks run while events are processed.
 */
#include "platform/qt/qt_time.h"

#include <QCoreApplication>
#include <QTime>
#include <QTimer>

namespace tovrik {

QtClock::QtClock() : start_(std::chrono::steady_clock::now()) {}

std::uint32_t QtClock::millis() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  return static_cast<std::uint32_t>(ms.count());
}

double QtClock::secondsSinceMidnight() {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

namespace {
class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::function<void()> onTick) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(onTick)] { tick(); });
  }
  void setInterval(std::int32_t ms) override {
    // Anything at or below 0 is stored as 0 and stops the timer, so interval() reports 0 exactly
    // when it is stopped.
    interval_ = ms > 0 ? ms : 0;
    if (interval_ > 0)
      timer_.start(interval_);
    else
      timer_.stop();
  }
  std::int32_t interval() const override { return interval_; }

 private:
  QTimer timer_;
  std::int32_t interval_ = 0;
};
}  // namespace

QtEventLoop::QtEventLoop(Clock& clock) : clock_(clock), wake_(std::make_unique<QTimer>()) {
  wake_->setSingleShot(true);
  wake_->setTimerType(Qt::PreciseTimer);
}

QtEventLoop::~QtEventLoop() = default;

std::unique_ptr<Timer> QtEventLoop::createTimer(std::function<void()> onTick) {
  return std::make_unique<QtTimer>(std::move(onTick));
}

void QtEventLoop::pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::pumpUntil(std::uint32_t deadline) {
  // The unsigned subtraction survives the counter's wrap: deadline 5 with the clock at 4294967291
  // gives 10 ms to wait, while deadline 100 at clock 103 gives -3, already past. This holds while
  // the two are less than 2^31 ms apart, about 24.8 days.
  const auto remaining = static_cast<std::int32_t>(deadline - clock_.millis());
  if (remaining <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // One sleep in the event loop until something arrives or the deadline passes:
  // pending events are handled at once without waiting, so the frame costs a
  // single wake-up and no poll before it.
  wake_->start(remaining);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  // Stops a wake-up that is still due when another event ended the sleep, so it cannot interrupt
  // the next one.
  wake_->stop();
}

}  // namespace tovrik
