#pragma once
// One tovrik-idle per Wayland compositor: a lock file in the user's runtime
// folder, named for the compositor's socket and held while the program runs.

#include <string>

namespace tovrik {

class WaylandCompositorLock {
 public:
  WaylandCompositorLock() = default;
  ~WaylandCompositorLock();
  WaylandCompositorLock(const WaylandCompositorLock&) = delete;
  WaylandCompositorLock& operator=(const WaylandCompositorLock&) = delete;

  // Takes the lock for the compositor WAYLAND_DISPLAY names (`display`, a name
  // in `runtimeDir` or an absolute path): empty when taken, else why not. The
  // descriptor is not inherited by the programs started.
  std::string take(const std::string& runtimeDir, const std::string& display);

 private:
  int fd_ = -1;
};

// The lock file's path: the last part of `display` (its socket's name) in
// `runtimeDir`; empty when `runtimeDir` is no absolute path or `display`
// names no socket.
std::string waylandLockPath(const std::string& runtimeDir, const std::string& display);

}  // namespace tovrik
