#pragma once
// GNOME's own delays: the session turns idle after idle-delay seconds
// (org.gnome.desktop.session; 0: never), and the screen then blanks; where
// org.gnome.desktop.screensaver has lock-enabled, it locks lock-delay seconds
// after that. The blank comes first, so it is the one to come before.

#include <optional>

#include "idle/desktop/desktop_event.h"
#include "idle/desktop/gsettings_values.h"

namespace tovrik {

inline constexpr const char* kGnomeSessionSchema = "org.gnome.desktop.session";
inline constexpr const char* kGnomeScreensaverSchema = "org.gnome.desktop.screensaver";

// GNOME's own values of the keys read, for where its settings cannot be read.
extern const GSettingsValues kGnomeSessionDefaults;
extern const GSettingsValues kGnomeScreensaverDefaults;

// None when the session schema tells no idle-delay.
std::optional<DesktopEvent> gnomeEvent(const GSettingsValues& session, const GSettingsValues& screensaver);

}  // namespace tovrik
