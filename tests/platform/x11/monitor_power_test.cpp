// Which DPMS power levels leave the monitors dark: every one but on, while
// DPMS is turned on.

#include "platform/x11/monitor_power.h"

#include <gtest/gtest.h>
#include <xcb/dpms.h>

namespace tovrik {
namespace {

TEST(MonitorPower, DarkAtEveryPowerSavingLevelWhileDpmsIsOn) {
  // clang-format off
  struct Case { const char* what; std::uint16_t level; bool darkWhileOn; };
  const Case cases[] = {
      {"on", XCB_DPMS_DPMS_MODE_ON, false},
      {"standby", XCB_DPMS_DPMS_MODE_STANDBY, true},
      {"suspend", XCB_DPMS_DPMS_MODE_SUSPEND, true},
      {"off", XCB_DPMS_DPMS_MODE_OFF, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(darkAtPowerLevel(true, c.level), c.darkWhileOn) << c.what;
    EXPECT_FALSE(darkAtPowerLevel(false, c.level)) << c.what << ", DPMS turned off";
  }
}

}  // namespace
}  // namespace tovrik
