/*
 * Makes one event from MATE's printed values, converting minutes to seconds.
 */
#include "idle/desktop/mate_delays.h"

namespace tovrik {

const GSettingsValues kMateSessionDefaults{{"idle-delay", "5"}};
const GSettingsValues kMateScreensaverDefaults{
    {"idle-activation-enabled", "true"}, {"lock-enabled", "true"}, {"lock-delay", "0"}};

std::optional<DesktopEvent> mateEvent(const GSettingsValues& session, const GSettingsValues& screensaver) {
  const std::optional<long long> minutes = gsettingsNumber(session, "idle-delay");
  // Bounded before multiplying so that the seconds fit an int: 35791394 minutes give 2147483640,
  // and one more gives no event.
  if (!minutes || *minutes < 0 || *minutes > 0x7fffffff / 60) return std::nullopt;
  const bool starts = gsettingsBool(screensaver, "idle-activation-enabled").value_or(true);
  // With activation off the event remains, its 0 seconds meaning never.
  return DesktopEvent{"MATE", "starts its screensaver", starts ? int(*minutes * 60) : 0,
                      "Control Center, Screensaver", lockAfter(screensaver, 60), ""};
}

}  // namespace tovrik
