/*
 * Keeps a second launcher off the same compositor with flock on a file whose name comes from the
 * socket's device and inode. The lock lasts as long as the descriptor stays open, so the kernel
 * drops it even after a crash, and a file left behind blocks nobody.
 */
#include "idle/launcher/wayland_compositor_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tovrik {

namespace {

// The socket's path as the Wayland library reads WAYLAND_DISPLAY; empty where
// a relative name has no runtime folder to be in.
std::string socketPath(const std::string& runtimeDir, const std::string& display) {
  // An unset display becomes "wayland-0", which also keeps front() off an empty string.
  const std::string name = display.empty() ? "wayland-0" : display;
  if (name.front() == '/') return name;
  if (runtimeDir.empty() || runtimeDir.front() != '/') return "";
  return runtimeDir + (runtimeDir.back() == '/' ? "" : "/") + name;
}

}  // namespace

std::string waylandLockPath(const std::string& runtimeDir, const std::string& display) {
  const std::string path = socketPath(runtimeDir, display);
  if (path.empty()) return "";
  // Resolving links first makes every name of one socket lead to the same folder; realpath()
  // allocates with malloc, hence free.
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  struct stat socket {};
  if (!real || stat(real.get(), &socket) != 0 || !S_ISSOCK(socket.st_mode)) return "";
  std::string folder = real.get();
  // Keeps the slash: "/run/user/1000/wayland-0" leaves "/run/user/1000/", and device 50 with inode
  // 77 then adds "tovrik-idle-50-77.lock".
  folder.erase(folder.rfind('/') + 1);
  return folder + "tovrik-idle-" + std::to_string(static_cast<unsigned long long>(socket.st_dev)) + "-" +
         std::to_string(static_cast<unsigned long long>(socket.st_ino)) + ".lock";
}

WaylandCompositorLock::~WaylandCompositorLock() {
  if (fd_ >= 0) close(fd_);
}

std::string WaylandCompositorLock::take(const std::string& runtimeDir, const std::string& display) {
  // Asked separately because waylandLockPath() returns empty for this case and for a missing
  // socket alike.
  if (socketPath(runtimeDir, display).empty())
    return "XDG_RUNTIME_DIR names no folder for the lock that keeps to one tovrik-idle per Wayland compositor";
  const std::string path = waylandLockPath(runtimeDir, display);
  if (path.empty()) return "WAYLAND_DISPLAY=\"" + display + "\" names no compositor's socket";
  // (not through a link someone else put there)
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return "the lock file " + path + " could not be opened: " + std::strerror(errno);
  struct stat file {};
  std::string wrong;
  // Checks the opened descriptor, not the path, so the file judged is the one locked.
  if (fstat(fd, &file) != 0)
    wrong = std::string("could not be read: ") + std::strerror(errno);
  else if (!S_ISREG(file.st_mode))
    wrong = "is no plain file";
  else if (file.st_uid != geteuid())
    wrong = "belongs to another user";
  if (!wrong.empty()) {
    close(fd);
    return "the lock file " + path + " " + wrong;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close() may change errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return "tovrik-idle already runs for the Wayland compositor " + display;
    return "the lock file " + path + " could not be locked: " + std::strerror(error);
  }
  // An earlier lock is given up only once the new one is held.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return "";
}

}  // namespace tovrik
