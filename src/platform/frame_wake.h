#pragma once
// When a display connection's socket wakes the program: until the first frame
// of an opened output is presented, events arriving wake the event pump (the
// output's first paint, its size and the keys come in at once); from the first
// frame on the output reads the socket itself once a frame, at the frame's own
// wake-up, so that nothing arriving in between costs a wake-up of its own.

#include <functional>
#include <memory>

#include "platform/event_loop.h"

namespace tovrik {

class FrameWake {
 public:
  // Watches fd, running onReadable when it is readable while it wakes the pump.
  FrameWake(EventLoop& loop, int fd, std::function<void()> onReadable);

  // The output was opened (again): events wake the pump until its first frame.
  void opened();
  // A frame was presented: from now on the socket is read once a frame, and
  // replies that come while the program sleeps do not wake it.
  void framePresented();
  // Whether events arriving wake the pump now.
  bool wakes() const { return watch_->enabled(); }

 private:
  std::unique_ptr<ReadWatch> watch_;
};

}  // namespace tovrik
