/*
 * Runs callbacks from Qt timers and socket notifiers, and lets the caller drive Qt's event
 * processing itself. Timers and watches hand over their callback when created; it then runs while
 * events are processed, as in pump() or pumpUntil(). Destroying the returned object ends its
 * callbacks, because the Qt object inside it goes too.
 */
#include "platform/qt/qt_event_loop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

namespace tovrik {

namespace {
class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::function<void()> onTick) {
    timer_.setTimerType(Qt::PreciseTimer);
    // The callback moves into the connection, which ends with timer_, so no tick can come after
    // this object is destroyed.
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(onTick)] { tick(); });
  }
  void setInterval(std::int32_t ms) override {
    // Zero and negative intervals both become 0 and stop the timer; a QTimer started with 0 would
    // instead fire on every pass of the event loop. Setting an interval on a running timer
    // restarts its period.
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

class QtReadWatch final : public ReadWatch {
 public:
  // The notifier watches the descriptor without owning it, so closing it is left to others.
  QtReadWatch(int fd, std::function<void()> onReadable) : notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated,
                     [readable = std::move(onReadable)] { readable(); });
  }
  void setEnabled(bool enabled) override { notifier_.setEnabled(enabled); }
  bool enabled() const override { return notifier_.isEnabled(); }

 private:
  QSocketNotifier notifier_;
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

std::unique_ptr<ReadWatch> QtEventLoop::watchReadable(int fd, std::function<void()> onReadable) {
  return std::make_unique<QtReadWatch>(fd, std::move(onReadable));
}

void QtEventLoop::pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::pumpUntil(std::uint32_t deadline) {
  const std::int32_t remaining = millisBetween(clock_.millis(), deadline);
  // A deadline already reached still gets one pass over the waiting events, so a late frame does
  // not starve input or timers.
  if (remaining <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // One sleep in the event loop until something arrives or the deadline passes:
  // pending events are handled at once without waiting, so the frame costs a
  // single wake-up and no poll before it.
  wake_->start(remaining);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  // If another event ended the wait early, the timer would still be running and could cut short a
  // later wait.
  wake_->stop();
}

}  // namespace tovrik
