#pragma once
// The saver held stopped (SIGSTOP) while nobody can see it because the
// session is not active: a stopped process costs nothing at all, whatever
// display it draws on, and needs nothing of the saver itself. The launcher's
// watch on its child sees only its end, never a stop. A saver it stopped is
// continued when the session is active again, and always before it may be
// ended, so that an ending signal reaches a running process.

#include <functional>

namespace tovrik {

class SaverPause {
 public:
  // `saverId` tells the id of the saver running now, 0 when none runs.
  explicit SaverPause(std::function<long long()> saverId);
  // Continues the saver it stopped.
  ~SaverPause();
  SaverPause(const SaverPause&) = delete;
  SaverPause& operator=(const SaverPause&) = delete;

  // Stops the saver that runs now, if any.
  void stop();
  // Continues the saver it stopped, if that one still runs.
  void resume();

 private:
  std::function<long long()> saverId_;
  long long stopped_ = 0;
};

}  // namespace tovrik
