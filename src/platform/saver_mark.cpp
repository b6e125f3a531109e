#include "platform/saver_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

namespace tovrik {

namespace {

// The X display "host:N" or ":N", without ".screen"; a "unix" host is this
// machine's.
std::string displayWithoutScreen(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return {};
  std::string host = display.substr(0, colon);
  // "host::N" is a DECnet display; its host keeps one colon less.
  if (!host.empty() && host.back() == ':') host.pop_back();
  if (host == "unix") host.clear();
  const std::string rest = display.substr(colon + 1);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return {};
  if (digits < rest.size() && rest[digits] != '.') return {};
  return host + ":" + rest.substr(0, digits);
}

// A key as a file name: letters, digits, '-', '_' and ':' as they are, every
// other byte as %XX, so that no two keys share a name and none leaves the
// folder.
std::string fileNameOf(const std::string& key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (const unsigned char c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == ':';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name;
}

// A folder of this user's own that no other user may enter or write in,
// reached without a symbolic link at its end.
bool ownPrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The folder, made when missing; empty when it is not (or cannot be made) a
// private folder of this user's.
std::string privateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return ownPrivateFolder(path) ? path : std::string();
}

}  // namespace

std::string waylandDisplayKey(const std::string& waylandDisplay, const std::string& runtimeDir) {
  const std::string socket = waylandDisplay.empty() ? std::string("wayland-0") : waylandDisplay;
  if (socket.front() == '/') return "wayland " + socket;
  if (runtimeDir.empty()) return {};
  return "wayland " + runtimeDir + "/" + socket;
}

std::string x11DisplayKey(const std::string& display) {
  const std::string name = displayWithoutScreen(display);
  return name.empty() ? std::string() : "x11 " + name;
}

std::string saverMarkFolder(const std::string& runtimeDir) {
  // XDG_RUNTIME_DIR is the user's own by its definition; a value that is not
  // a private folder of this user's is not used.
  if (!runtimeDir.empty() && runtimeDir.front() == '/' && ownPrivateFolder(runtimeDir))
    return privateFolder(runtimeDir + "/tovrik");
  return privateFolder("/tmp/tovrik-" + std::to_string(geteuid()));
}

std::string saverMarkPath(const std::string& folder, const std::string& key) {
  if (folder.empty() || key.empty()) return {};
  return folder + "/saver-" + fileNameOf(key);
}

SaverMark::~SaverMark() {
  if (fd_ >= 0) close(fd_);
}

SaverMark::SaverMark(SaverMark&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaverMark& SaverMark::operator=(SaverMark&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SaverMark::Outcome SaverMark::take(const std::string& path, SaverMark& into) {
  if (path.empty()) return Outcome::unavailable;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return Outcome::unavailable;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    const int why = errno;
    close(fd);
    return why == EACCES || why == EAGAIN ? Outcome::heldByAnother : Outcome::unavailable;
  }
  // The id after the lock is held, so that a watcher woken by this write
  // finds the holder.
  // The lock alone keeps the display's saver one: an id not written changes
  // nothing for the holder.
  const std::string id = std::to_string(getpid()) + "\n";
  const bool written =
      ftruncate(fd, 0) == 0 && pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
  static_cast<void>(written);
  into = SaverMark();
  into.fd_ = fd;
  return Outcome::taken;
}

long long saverMarkHolder(const std::string& path) {
  if (path.empty()) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return 0;
  struct flock lock {};
  // A read lock is what a read-only descriptor may ask about; a holder's
  // write lock conflicts with it.
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  long long holder = 0;
  if (fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid > 0) holder = lock.l_pid;
  close(fd);
  return holder;
}

}  // namespace tovrik
