/*
 * Switches one read watch on at opening and off after a presented frame, touching it only when its
 * state differs.
 */
#include "platform/frame_wake.h"

#include <utility>

namespace tovrik {

FrameWake::FrameWake(EventLoop& loop, int fd, std::function<void()> onReadable)
    : watch_(loop.watchReadable(fd, std::move(onReadable))) {}

void FrameWake::opened() {
  if (!watch_->enabled()) watch_->setEnabled(true);
}

void FrameWake::framePresented() {
  if (watch_->enabled()) watch_->setEnabled(false);
}

}  // namespace tovrik
