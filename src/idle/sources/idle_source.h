#pragma once
// Where the session's idle time comes from: a source tells when the user has
// left keyboard, mouse and touch alone for the delay, and when input comes
// again after that. Sources wait in the kernel for what the display or the
// session bus sends; none of them polls.

#include <cstdint>
#include <functional>
#include <optional>

namespace tovrik {

struct IdleHandlers {
  std::function<void()> idle;    // no input for the delay
  std::function<void()> active;  // input again, after idle was told
};

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // Starts telling idle and active; the delay is in milliseconds. Called once.
  virtual void watch(std::int32_t delayMs, IdleHandlers handlers) = 0;
  // Another delay, from the next idle period on; after watch().
  virtual void setDelay(std::int32_t delayMs) = 0;
  // What the idle time is read from, by its protocol's or service's name
  // ("ext_idle_notifier_v1", "org.gnome.Mutter.IdleMonitor", ...).
  virtual const char* name() const = 0;
  // The time without input, in milliseconds, where the source can tell it.
  virtual std::optional<std::int64_t> idleMilliseconds() { return std::nullopt; }
  // The idle period counts again from now, as input would make it.
  virtual void restartCount() {}
};

}  // namespace tovrik
