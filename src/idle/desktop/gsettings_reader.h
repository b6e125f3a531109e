#pragma once
// GSettings through the gsettings program, on whichever backend the session
// uses (dconf, or a key file where GSETTINGS_BACKEND says so): a schema's keys
// read at once, and the changes of a schema as gsettings monitor tells them.

#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "idle/desktop/gsettings_values.h"

namespace tovrik {

// The schema's keys; none when it is not installed, gsettings fails, or it has
// not answered by the deadline.
std::optional<GSettingsValues> readGSettingsSchema(const std::string& schema, QDeadlineTimer deadline);

// A `gsettings monitor SCHEMA` child process, ended with this object (and with
// tovrik-idle, however it ends); `changed` runs with each key and new value.
class GSettingsMonitor {
 public:
  using Changed = std::function<void(const std::string& key, const std::string& value)>;
  GSettingsMonitor(const std::string& schema, Changed changed);
  ~GSettingsMonitor();
  GSettingsMonitor(const GSettingsMonitor&) = delete;
  GSettingsMonitor& operator=(const GSettingsMonitor&) = delete;

 private:
  void readLines();

  Changed changed_;
  std::unique_ptr<QProcess> process_;
};

}  // namespace tovrik
