#include "idle/launcher/wayland_compositor_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovrik {

std::string waylandLockPath(const std::string& runtimeDir, const std::string& display) {
  if (runtimeDir.empty() || runtimeDir.front() != '/') return "";
  std::string socket = display;
  while (!socket.empty() && socket.back() == '/') socket.pop_back();
  if (const auto slash = socket.rfind('/'); slash != std::string::npos) socket.erase(0, slash + 1);
  if (socket.empty() || socket == "." || socket == "..") return "";
  return runtimeDir + (runtimeDir.back() == '/' ? "" : "/") + "tovrik-idle-" + socket + ".lock";
}

WaylandCompositorLock::~WaylandCompositorLock() {
  if (fd_ >= 0) close(fd_);
}

std::string WaylandCompositorLock::take(const std::string& runtimeDir, const std::string& display) {
  const std::string path = waylandLockPath(runtimeDir, display);
  if (path.empty())
    return runtimeDir.empty() || runtimeDir.front() != '/'
               ? "XDG_RUNTIME_DIR names no folder for the lock that keeps to one tovrik-idle per Wayland compositor"
               : "WAYLAND_DISPLAY=\"" + display + "\" names no compositor's socket";
  // (not through a link someone else put there)
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return "the lock file " + path + " could not be opened: " + std::strerror(errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return "tovrik-idle already runs for the Wayland compositor " + display;
    return "the lock file " + path + " could not be locked: " + std::strerror(error);
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return "";
}

}  // namespace tovrik
