/*
 * Runs the question on a timer and keeps the last answer; when there is none, it stops the timer
 * and reports the monitors lit.
 */
#include "platform/x11/dark_screen_watch.h"

#include <utility>

namespace tovrik {

DarkScreenWatch::DarkScreenWatch(EventLoop& loop, std::function<std::optional<bool>()> ask)
    : ask_(std::move(ask)), timer_(loop.createTimer([this] { askNow(); })) {
  timer_->setInterval(kAskEveryMs);
}

void DarkScreenWatch::askNow() {
  const std::optional<bool> dark = ask_();
  if (!dark) {
    timer_->setInterval(0);
    dark_ = false;
    return;
  }
  dark_ = *dark;
}

}  // namespace tovrik
