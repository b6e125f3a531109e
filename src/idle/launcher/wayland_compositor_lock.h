#pragma once
// One tovrik-idle per Wayland compositor: a lock file beside the compositor's
// socket, named for the socket itself (its device and inode), held while the
// program runs. However WAYLAND_DISPLAY names the socket (its name in one
// runtime folder, its path, a link to it), every launcher finds the same
// file; only the socket folder's owner can make files there.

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
  // lock file is never one reached through a link, a folder or another
  // user's file. The descriptor is not inherited by the programs started.
  std::string take(const std::string& runtimeDir, const std::string& display);

 private:
  int fd_ = -1;
};

// The lock file's path: in the folder of the socket `display` names (links
// followed), named for the socket's device and inode; empty when `display`
// names no socket.
std::string waylandLockPath(const std::string& runtimeDir, const std::string& display);

}  // namespace tovrik
