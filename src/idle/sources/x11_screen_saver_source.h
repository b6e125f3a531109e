#pragma once
// Idle time from the X server's own screen saver (MIT-SCREEN-SAVER): its
// timeout is set to the delay, so that the server itself tells when the
// session has been idle that long, and its timer keeps to everything that
// holds a screen saver off on X11: input, a reset (`xset s reset`), a client's
// suspend of the screen saver and a player's `xset s off`.

#include <cstdint>
#include <functional>
#include <memory>

#include "idle/sources/idle_source.h"

class QObject;

namespace tovrik {

class XConnection;

// What the display and its source share: the display hands the server's
// screen-saver notifications on to the source, and is told of the source's
// own resets, which are neither input nor another client's reset.
struct X11SaverLink {
  // Filled by the source while it lives; gets the notify state (on, off,
  // cycle).
  std::function<void(std::uint8_t state)> notified;
  // The request number of the source's latest reset, 0 before the first.
  std::uint32_t ownReset = 0;
};

class X11ScreenSaverSource : public IdleSource {
 public:
  // The connection and the link outlive the source.
  X11ScreenSaverSource(XConnection& connection, X11SaverLink& link);
  // Puts the server's timeout back as it was, unless another program has
  // changed it since (a player that turned the screen saver off keeps it off).
  ~X11ScreenSaverSource() override;

  void watch(std::int32_t delayMs, IdleHandlers handlers) override;
  void setDelay(std::int32_t delayMs) override;
  const char* name() const override { return "MIT-SCREEN-SAVER"; }
  // The server's time since the last input (or the last reset of its saver).
  std::optional<std::int64_t> idleMilliseconds() override;
  // Resets the server's saver, as `xset s reset` does: its timer counts from
  // now, and a saver of its own that is on goes off.
  void restartCount() override;

 private:
  void notified(std::uint8_t state);

  XConnection& connection_;
  X11SaverLink& link_;
  IdleHandlers handlers_;
  bool set_ = false;  // the timeout below was replaced by timeoutSeconds_
  std::int16_t timeoutSeconds_ = 0;
  std::int16_t previousTimeout_ = 0, previousInterval_ = 0;
  std::uint8_t previousBlanking_ = 0, previousExposures_ = 0;
  std::unique_ptr<QObject> guard_;  // ends a look still waiting in the event loop
};

}  // namespace tovrik
