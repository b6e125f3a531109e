#pragma once
// The user's XDG autostart entry that starts tovrik-idle at login (the
// desktops that follow the autostart rules run it: GNOME, KDE Plasma, Xfce,
// MATE, Cinnamon, LXQt).

#include <optional>
#include <string>

namespace tovrik {

// $XDG_CONFIG_HOME/autostart/tovrik-idle.desktop, with ~/.config when
// XDG_CONFIG_HOME is unset or not an absolute path; empty when neither it nor
// HOME tells where.
std::string autostartEntryPath();

// The entry's text for the program at `program` with the delay; with none,
// the program chooses its delay at each login beside the desktop's own.
std::string autostartEntryText(const std::string& program, std::optional<int> delaySeconds);

// Writes the entry in one step (a reader never sees half of it); returns
// the line to print, and whether it was written.
struct EntryResult {
  bool ok;
  std::string message;
};
EntryResult writeAutostartEntry(const std::string& path, const std::string& program,
                                std::optional<int> delaySeconds);
EntryResult removeAutostartEntry(const std::string& path);

}  // namespace tovrik
