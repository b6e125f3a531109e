#pragma once
// One full-screen saver per display: the saver that covers a display holds a
// lock on a file named for that display, in the user's runtime folder, for as
// long as it runs. A second saver for the same display finds the lock held and
// leaves the screen to the first; tovrik-idle reads the lock's holder to know
// a saver it did not start. The kernel drops the lock when its process ends,
// however it ends. The saver in a host's window or a preview pane takes none.

#include <string>

namespace tovrik {

// The name a display goes by in the mark's file: the Wayland socket's path,
// WAYLAND_DISPLAY under XDG_RUNTIME_DIR unless absolute ("wayland-0" when
// unset), or the X display without its screen (":0" for ":0.1" and
// "unix:0"; "host:0" for a display elsewhere). Empty when the value names no
// display.
std::string waylandDisplayKey(const std::string& waylandDisplay, const std::string& runtimeDir);
std::string x11DisplayKey(const std::string& display);

// The folder the marks lie in: "tovrik" in XDG_RUNTIME_DIR, else
// /tmp/tovrik-UID; made (0700) when missing. Empty when no such folder can be
// used safely: not a folder of this user's own that only this user may
// enter.
std::string saverMarkFolder(const std::string& runtimeDir);
// The mark's file for a display key in that folder; empty when either is.
std::string saverMarkPath(const std::string& folder, const std::string& key);

class SaverMark {
 public:
  enum class Outcome {
    taken,          // this process now holds the mark
    heldByAnother,  // another saver runs for the display
    unavailable,    // no mark can be kept (no folder, no file, no lock)
  };
  SaverMark() = default;
  ~SaverMark();
  SaverMark(SaverMark&& other) noexcept;
  SaverMark& operator=(SaverMark&& other) noexcept;
  SaverMark(const SaverMark&) = delete;
  SaverMark& operator=(const SaverMark&) = delete;

  // Takes the mark at `path`, writing this process's id into the file once
  // the lock is held (a watcher of the file sees that write).
  static Outcome take(const std::string& path, SaverMark& into);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The id of the process that holds the mark at `path`; 0 when none does (no
// file, or its lock free).
long long saverMarkHolder(const std::string& path);

}  // namespace tovrik
