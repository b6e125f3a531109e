#include "idle/desktop/gnome_delays.h"

namespace tovrik {

std::optional<DesktopEvent> gnomeEvent(const GSettingsValues& session, const GSettingsValues& screensaver) {
  const std::optional<long long> idleDelay = gsettingsNumber(session, "idle-delay");
  if (!idleDelay || *idleDelay < 0 || *idleDelay > 0x7fffffff) return std::nullopt;
  return DesktopEvent{"GNOME", "blanks the screen", int(*idleDelay), "Settings, Power, Screen Blank",
                      lockAfter(screensaver, 1)};
}

}  // namespace tovrik
