#pragma once
// `tovrik-idle --activate` and `--deactivate`: the running launcher of the
// session, found on the session bus by its own name, is asked to start the
// saver now or to end the one that runs.

#include <QDBusConnection>
#include <optional>
#include <string>

namespace tovrik {

struct LauncherAnswer {
  bool ok = false;
  std::string line;  // why not, when not ok
};

// Asks the launcher on the bus (none: no session bus) for SetActive(active).
LauncherAnswer askRunningLauncher(const std::optional<QDBusConnection>& bus, bool active);

}  // namespace tovrik
