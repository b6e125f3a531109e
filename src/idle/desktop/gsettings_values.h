#pragma once
// Keys of one GSettings schema and their values as gsettings prints them
// ("uint32 300", "5", "true"), and how they read.

#include <map>
#include <optional>
#include <string>

namespace tovrik {

using GSettingsValues = std::map<std::string, std::string>;

// The keys of `schema` in the output of `gsettings list-recursively SCHEMA`
// (lines "SCHEMA KEY VALUE"); those of its child schemas are left out.
GSettingsValues parseSchemaListing(const std::string& schema, const std::string& listing);
// The key and value of a line of `gsettings monitor SCHEMA` ("KEY: VALUE").
std::optional<std::pair<std::string, std::string>> parseMonitorLine(const std::string& line);

// The key's whole number (its type word, as in "uint32 300", left out), or
// none when it is missing or not a number.
std::optional<long long> gsettingsNumber(const GSettingsValues& values, const std::string& key);
std::optional<bool> gsettingsBool(const GSettingsValues& values, const std::string& key);

// How a screensaver schema's lock-enabled and lock-delay (in units of
// `unitSeconds`) follow its start: " and locks it at once", " and locks it
// 30 seconds later", or nothing where it does not lock.
std::string lockAfter(const GSettingsValues& screensaver, int unitSeconds);

}  // namespace tovrik
