#include "idle/launcher/running_saver.h"

#include <sys/types.h>

#include <csignal>

namespace tovrik {

RunningSaver::RunningSaver(Clock& clock, std::function<void(bool active)> changed,
                           std::function<void(bool)> otherRuns)
    : clock_(clock), changed_(std::move(changed)), otherRuns_(std::move(otherRuns)) {}

void RunningSaver::ownStarted(long long processId) {
  const bool was = active();
  own_ = processId;
  ownEndAsked_ = false;
  // The own saver holds the mark once it has taken it; until then the mark's
  // holder, if any, is another saver.
  if (other_ == own_) markHeldBy(holder_);
  told(was);
}

void RunningSaver::ownEnded() {
  const bool was = active();
  lastOwn_ = own_;
  own_ = 0;
  // Its mark, if read as held a moment longer, is no other saver's.
  if (holder_ == lastOwn_) holder_ = 0;
  told(was);
}

void RunningSaver::markHeldBy(long long processId) {
  const bool was = active();
  const bool otherWas = other_ != 0;
  holder_ = processId;
  other_ = processId != 0 && processId != own_ && processId != lastOwn_ ? processId : 0;
  if ((other_ != 0) != otherWas && otherRuns_) otherRuns_(other_ != 0);
  told(was);
}

std::uint32_t RunningSaver::activeSeconds() {
  if (!active()) return 0;
  return static_cast<std::uint32_t>(millisBetween(since_, clock_.millis())) / 1000;
}

bool RunningSaver::end() {
  bool sent = false;
  for (const long long id : {own_, other_})
    if (id > 0 && kill(pid_t(id), SIGTERM) == 0) {
      sent = true;
      if (id == own_) ownEndAsked_ = true;
    }
  return sent;
}

void RunningSaver::told(bool wasActive) {
  if (active() == wasActive) return;
  if (active()) since_ = clock_.millis();
  if (changed_) changed_(active());
}

}  // namespace tovrik
