#include "platform/x11/monitor_power.h"

#include <xcb/dpms.h>

#include <cstdlib>

namespace tovrik {

bool darkAtPowerLevel(bool dpmsOn, std::uint16_t powerLevel) {
  // With DPMS turned off the monitors stay on, whatever level was last set;
  // standby and suspend are dark as off is.
  return dpmsOn && powerLevel != XCB_DPMS_DPMS_MODE_ON;
}

std::optional<bool> monitorsDark(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_dpms_id);
  if (!extension || !extension->present) return std::nullopt;
  xcb_dpms_capable_reply_t* capable =
      xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr);
  const bool canSave = capable && capable->capable;
  std::free(capable);
  if (!canSave) return std::nullopt;
  xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr);
  if (!info) return std::nullopt;
  const bool dark = darkAtPowerLevel(info->state != 0, info->power_level);
  std::free(info);
  return dark;
}

}  // namespace tovrik
