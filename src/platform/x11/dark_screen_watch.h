#pragma once
// Whether the monitors are dark: in the power-saving standby, suspend or off
// that the server's DPMS puts them in. The server announces no change of that
// state, so it is asked every few seconds on the loop's timer, never more
// often; input (which the server lights the monitors on) makes them lit at
// once, before the next answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/event_loop.h"

namespace tovrik {

class DarkScreenWatch {
 public:
  // The state is asked this often.
  static constexpr std::int32_t kAskEveryMs = 4000;

  // `ask` tells whether the monitors are dark now, or nothing where the server
  // cannot tell (it has no DPMS): then it is never asked again. The first
  // question comes one period after the watch is made.
  DarkScreenWatch(EventLoop& loop, std::function<std::optional<bool>()> ask);

  bool dark() const { return dark_; }
  // Input came: the server lights the monitors for it.
  void inputCame() { dark_ = false; }

 private:
  void askNow();

  std::function<std::optional<bool>()> ask_;
  bool dark_ = false;
  std::unique_ptr<Timer> timer_;
};

}  // namespace tovrik
