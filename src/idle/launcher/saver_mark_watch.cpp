/*
 * Follows one file through an inotify watch on its folder and tells when another process comes to
 * hold it. An event only prompts a fresh look: the holder is read anew and told when it differs
 * from the last one. The constructor's own reading sets the holder without calling back.
 */
#include "idle/launcher/saver_mark_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/saver_mark.h"

namespace tovrik {

SaverMarkWatch::SaverMarkWatch(EventLoop& loop, std::string path, std::function<void(long long holder)> changed)
    : path_(std::move(path)), changed_(std::move(changed)) {
  const std::size_t slash = path_.rfind('/');
  // "/run/x/mark" gives "/run/x", "/mark" gives "/" (a cut at 0 would leave nothing), and a bare
  // "mark" gives ".".
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    failure_ = std::string("no file watch can be made: ") + std::strerror(errno);
  } else if (inotify_add_watch(fd_, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                                        IN_MOVED_TO | IN_ONLYDIR) < 0) {
    failure_ = "the folder " + folder + " cannot be watched: " + std::strerror(errno);
    close(fd_);
    fd_ = -1;
  } else {
    watch_ = loop.watchReadable(fd_, [this] { readEvents(); });
  }
  // Read once the watch is on, so that no change falls between.
  holder_ = saverMarkHolder(path_);
}

SaverMarkWatch::~SaverMarkWatch() {
  // The loop lets go of the descriptor before it is closed.
  watch_.reset();
  if (fd_ >= 0) close(fd_);
}

void SaverMarkWatch::readEvents() {
  alignas(inotify_event) char buffer[4096];
  bool ours = false;
  // Empties the queue, so that a burst of events leads to one probe.
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The queue overflowed: any file may have changed.
      if (event->mask & IN_Q_OVERFLOW) ours = true;
      if (event->len > 0 && name_ == event->name) ours = true;
      // The length counts the name's padding, so this lands on the next event.
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  if (ours) probe();
}

void SaverMarkWatch::probe() {
  const long long now = saverMarkHolder(path_);
  if (now == holder_) return;
  // Stored first, so that holder() already gives the new id inside the callback.
  holder_ = now;
  if (changed_) changed_(now);
}

}  // namespace tovrik
