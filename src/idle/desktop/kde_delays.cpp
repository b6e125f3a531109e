#include "idle/desktop/kde_delays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/environment.h"

namespace tovrik {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// KDE's words for a boolean.
std::optional<bool> readBool(const std::string& text) {
  const std::string word = lowered(text);
  if (word == "true" || word == "on" || word == "yes" || word == "1") return true;
  if (word == "false" || word == "off" || word == "no" || word == "0") return false;
  return std::nullopt;
}

std::optional<double> readNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Folders of a colon-separated list that are absolute paths.
std::vector<std::string> folders(const std::string& list) {
  std::vector<std::string> out;
  std::istringstream parts(list);
  std::string part;
  while (std::getline(parts, part, ':'))
    if (!part.empty() && part.front() == '/') out.push_back(part);
  return out;
}

// A group header: its names, one for "[Daemon]", more for a nested group
// ("[Daemon][Greeter]"), and whether it ends in "[$i]", the group kept from
// later files. None for a line that is not made of bracketed names alone.
struct GroupHeader {
  std::vector<std::string> names;
  bool fixed = false;
};

std::optional<GroupHeader> groupHeader(const std::string& line) {
  GroupHeader header;
  for (std::size_t at = 0; at < line.size();) {
    const auto close = line.find(']', at);
    if (line[at] != '[' || close == std::string::npos) return std::nullopt;
    header.names.push_back(line.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  if (!header.names.empty() && header.names.back() == "$i") {
    header.fixed = true;
    header.names.pop_back();
  }
  return header;
}

}  // namespace

KdeLockSettings applyKscreenlockerrc(KdeLockSettings settings, const std::string& text) {
  if (settings.laterFilesLeft) return settings;
  std::istringstream lines(text);
  std::string line;
  // A "[Daemon][$i]" here keeps the group from the files after this one.
  bool inGroup = false, inDaemon = false, daemonFixedHere = false;
  while (std::getline(lines, line)) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // "[$i]" before the first group keeps the whole file from later ones.
      if (!inGroup && line == "[$i]") {
        settings.laterFilesLeft = true;
        continue;
      }
      inGroup = true;
      const std::optional<GroupHeader> header = groupHeader(line);
      const bool daemon = header && header->names.size() == 1 && header->names.front() == "Daemon";
      daemonFixedHere = daemonFixedHere || (daemon && header->fixed);
      inDaemon = daemon && !settings.daemonFixed;
      continue;
    }
    if (!inDaemon) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = trimmed(line.substr(0, equals));
    const std::string value = trimmed(line.substr(equals + 1));
    bool fixed = false;
    if (const auto bracket = key.find('['); bracket != std::string::npos) {
      // "Timeout[$i]"; a key of a language ("[de]") is not the one read.
      if (key.compare(bracket, std::string::npos, "[$i]") != 0) continue;
      fixed = true;
      key = key.substr(0, bracket);
    }
    if (key == "Autolock" && !settings.autolockFixed) {
      if (const auto on = readBool(value)) settings.autolock = *on;
      settings.autolockFixed = fixed;
    } else if (key == "Timeout" && !settings.timeoutFixed) {
      if (const auto minutes = readNumber(value)) settings.timeoutMinutes = *minutes;
      settings.timeoutFixed = fixed;
    }
  }
  settings.daemonFixed = settings.daemonFixed || daemonFixedHere;
  return settings;
}

std::vector<std::string> kscreenlockerrcFiles() {
  std::vector<std::string> system = folders(environmentValue("XDG_CONFIG_DIRS"));
  if (system.empty()) system = {"/etc/xdg"};
  std::vector<std::string> files;
  for (auto folder = system.rbegin(); folder != system.rend(); ++folder)
    files.push_back(*folder + "/kscreenlockerrc");
  std::string user = environmentValue("XDG_CONFIG_HOME");
  if (user.empty() || user.front() != '/') {
    const std::string home = environmentValue("HOME");
    user = home.empty() ? std::string() : home + "/.config";
  }
  if (!user.empty()) files.push_back(user + "/kscreenlockerrc");
  return files;
}

DesktopEvent kdeEvent(const KdeLockSettings& settings) {
  // Locked only with a timeout above 0, as the locker itself does; a
  // fraction of a minute is kept, to the nearest second.
  const double seconds = settings.timeoutMinutes * 60;
  int whole = 0;
  if (settings.autolock && seconds > 0) whole = int(std::max(1L, std::lround(std::min(seconds, 2147483647.0))));
  return DesktopEvent{"KDE Plasma", "locks the screen", whole, "System Settings, Screen Locking", "", ""};
}

DesktopEvent kdeEventFromFiles() {
  KdeLockSettings settings;
  for (const std::string& path : kscreenlockerrcFiles()) {
    std::ifstream file(path);
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    settings = applyKscreenlockerrc(settings, text.str());
  }
  return kdeEvent(settings);
}

}  // namespace tovrik
