#pragma once
// The monitors' power state as the server's DPMS extension reports it.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace tovrik {

// Whether DPMS has the monitors in standby, suspend or off; nothing where the
// server has no DPMS or no monitor that can save power. Waits for the reply:
// events read meanwhile are queued on the connection.
std::optional<bool> monitorsDark(xcb_connection_t* connection);

// Whether the monitors are dark at the DPMS power level the server reports
// (XCB_DPMS_DPMS_MODE_*), with DPMS turned on or off.
bool darkAtPowerLevel(bool dpmsOn, std::uint16_t powerLevel);

}  // namespace tovrik
