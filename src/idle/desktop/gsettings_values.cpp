/*
 * Takes apart the text gsettings prints, in two steps: the parsers split lines into keys and
 * values kept as printed, and the typed readers interpret a value only when asked for it. Lines
 * that do not fit are skipped, and unreadable values give none, which leaves the choice of a
 * fallback to the caller.
 */
#include "idle/desktop/gsettings_values.h"

#include <charconv>
#include <sstream>

namespace tovrik {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

GSettingsValues parseSchemaListing(const std::string& schema, const std::string& listing) {
  GSettingsValues values;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    const auto afterSchema = line.find(' ');
    // Compares the whole first word, so a longer schema name that merely begins with this one does
    // not match.
    if (afterSchema == std::string::npos || line.compare(0, afterSchema, schema) != 0) continue;
    const auto afterKey = line.find(' ', afterSchema + 1);
    if (afterKey == std::string::npos) continue;
    // Everything after the key belongs to the value, spaces included, so "uint32 300" stays whole.
    values[line.substr(afterSchema + 1, afterKey - afterSchema - 1)] = trimmed(line.substr(afterKey + 1));
  }
  return values;
}

std::optional<std::pair<std::string, std::string>> parseMonitorLine(const std::string& line) {
  const auto colon = line.find(": ");
  // A key holds no space: in "idle-delay: uint32 300" the colon is at 10 and the first space at
  // 11, so the line passes.
  if (colon == std::string::npos || colon == 0 || line.find(' ') < colon) return std::nullopt;
  return std::make_pair(line.substr(0, colon), trimmed(line.substr(colon + 2)));
}

std::optional<long long> gsettingsNumber(const GSettingsValues& values, const std::string& key) {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  std::string text = found->second;
  // "uint32 300": the type word gsettings puts before a value that is not a
  // plain int32.
  if (const auto space = text.rfind(' '); space != std::string::npos) text = text.substr(space + 1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the text, or "5s" would read as 5.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> gsettingsBool(const GSettingsValues& values, const std::string& key) {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  if (found->second == "true") return true;
  if (found->second == "false") return false;
  return std::nullopt;
}

std::string lockAfter(const GSettingsValues& screensaver, int unitSeconds) {
  if (!gsettingsBool(screensaver, "lock-enabled").value_or(false)) return {};
  // A missing or unreadable delay counts as 0; "2" in units of 60 is told as 120 seconds.
  const long long delay = gsettingsNumber(screensaver, "lock-delay").value_or(0);
  if (delay <= 0) return " and locks it at once";
  return " and locks it " + std::to_string(delay * unitSeconds) + " seconds later";
}

}  // namespace tovrik
