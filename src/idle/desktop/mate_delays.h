#pragma once
// MATE's own delays: the session turns idle after idle-delay minutes
// (org.mate.session), and MATE's screensaver then starts, where
// org.mate.screensaver has idle-activation-enabled; it locks lock-delay
// minutes after that where lock-enabled is set. The screensaver's start comes
// first.

#include <optional>

#include "idle/desktop/desktop_event.h"
#include "idle/desktop/gsettings_values.h"

namespace tovrik {

inline constexpr const char* kMateSessionSchema = "org.mate.session";
inline constexpr const char* kMateScreensaverSchema = "org.mate.screensaver";

// MATE's own values of the keys read, for where its settings cannot be read.
extern const GSettingsValues kMateSessionDefaults;
extern const GSettingsValues kMateScreensaverDefaults;

// None when the session schema tells no idle-delay.
std::optional<DesktopEvent> mateEvent(const GSettingsValues& session, const GSettingsValues& screensaver);

}  // namespace tovrik
