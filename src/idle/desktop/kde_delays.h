#pragma once
// KDE Plasma's screen locker locks the screen once the session has been idle
// for Timeout minutes, where Autolock is on (kscreenlockerrc, group
// [Daemon]; true and 5 when not set). Its settings cascade as KDE's do: the
// system's files in $XDG_CONFIG_DIRS (/etc/xdg), the first folder winning,
// under the user's in $XDG_CONFIG_HOME (~/.config); a key marked [$i] in a
// file is kept from the files after it, a group marked so ([Daemon][$i]) is
// left unread in the files after it, keys it does not set too, and a file
// marked [$i] as a whole (a line of its own before its first group) leaves
// the files after it unread. A nested group ([Daemon][Greeter]) is another
// group.

#include <string>
#include <vector>

#include "idle/desktop/desktop_event.h"

namespace tovrik {

struct KdeLockSettings {
  bool autolock = true;
  double timeoutMinutes = 5;
  bool autolockFixed = false;  // marked [$i]: later files leave it
  bool timeoutFixed = false;
  bool daemonFixed = false;  // a group [Daemon] marked [$i] came: the files after it leave the group unread
  bool laterFilesLeft = false;  // a file marked [$i] as a whole came: the files after it are not read
};

// The settings after one more file's text over them.
KdeLockSettings applyKscreenlockerrc(KdeLockSettings settings, const std::string& text);

// The files to read, the one read last winning; from the environment.
std::vector<std::string> kscreenlockerrcFiles();

// The screen locker's event, from those files.
DesktopEvent kdeEvent(const KdeLockSettings& settings);
DesktopEvent kdeEventFromFiles();

}  // namespace tovrik
