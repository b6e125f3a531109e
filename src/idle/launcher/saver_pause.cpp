#include "idle/launcher/saver_pause.h"

#include <sys/types.h>

#include <csignal>

namespace tovrik {

SaverPause::SaverPause(std::function<long long()> saverId) : saverId_(std::move(saverId)) {}

SaverPause::~SaverPause() {
  resume();
}

void SaverPause::stop() {
  const long long id = saverId_();
  if (id <= 0 || id == stopped_) return;
  if (kill(static_cast<pid_t>(id), SIGSTOP) == 0) stopped_ = id;
}

void SaverPause::resume() {
  // Only the child still running under that id: an id whose process ended
  // and was reaped may belong to another process by now.
  if (stopped_ != 0 && saverId_() == stopped_) kill(static_cast<pid_t>(stopped_), SIGCONT);
  stopped_ = 0;
}

}  // namespace tovrik
