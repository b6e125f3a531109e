/*
 * Makes one event out of two schemas' printed values: the blank sets its time, and the lock
 * appears only in its closing words.
 */
#include "idle/desktop/gnome_delays.h"

namespace tovrik {

const GSettingsValues kGnomeSessionDefaults{{"idle-delay", "uint32 300"}};
const GSettingsValues kGnomeScreensaverDefaults{{"lock-enabled", "true"}, {"lock-delay", "uint32 0"}};

std::optional<DesktopEvent> gnomeEvent(const GSettingsValues& session, const GSettingsValues& screensaver) {
  const std::optional<long long> idleDelay = gsettingsNumber(session, "idle-delay");
  // 0 passes and means never; a number too large for an int gives no event.
  if (!idleDelay || *idleDelay < 0 || *idleDelay > 0x7fffffff) return std::nullopt;
  return DesktopEvent{"GNOME", "blanks the screen", int(*idleDelay), "Settings, Power, Screen Blank",
                      lockAfter(screensaver, 1), ""};
}

}  // namespace tovrik
