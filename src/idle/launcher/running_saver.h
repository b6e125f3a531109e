#pragma once
// Which saver runs for the display now: the one the launcher started, or one
// started by hand (the holder of the display's mark that is not the
// launcher's child), since when, and ending it. Each start and end of either
// is told once: a saver runs, or none does.

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace tovrik {

class RunningSaver {
 public:
  // `changed` runs with true when a saver comes where none ran, with false
  // when the last one has gone; `otherRuns` when one started by hand comes
  // or goes.
  RunningSaver(Clock& clock, std::function<void(bool active)> changed, std::function<void(bool)> otherRuns);

  // The launcher's own saver started, with its process id, or ended.
  void ownStarted(long long processId);
  void ownEnded();
  // The holder of the display's mark, 0 when none holds it.
  void markHeldBy(long long processId);

  bool active() const { return own_ != 0 || other_ != 0; }
  // Whether the running saver is one started by hand.
  bool otherRuns() const { return other_ != 0; }
  // The running saver's process id (the own one's first), else 0.
  long long processId() const { return own_ != 0 ? own_ : other_; }
  // The seconds since a saver came (a saver started by hand from when it was
  // first seen); 0 when none runs.
  std::uint32_t activeSeconds();
  // Sends SIGTERM to the running saver, the own one and one started by hand
  // alike; whether one was sent it.
  bool end();
  // Whether the own saver was sent SIGTERM by end() since it started.
  bool ownEndAsked() const { return ownEndAsked_; }

 private:
  void told(bool wasActive);

  Clock& clock_;
  std::function<void(bool)> changed_;
  std::function<void(bool)> otherRuns_;
  long long own_ = 0;     // the own saver's id while it runs
  bool ownEndAsked_ = false;
  long long lastOwn_ = 0;  // the own saver's id once it has ended
  long long holder_ = 0;  // the mark's holder
  long long other_ = 0;   // the holder, when it is not the own saver
  std::uint32_t since_ = 0;  // when a saver came, on the clock
};

}  // namespace tovrik
