#pragma once
// The settings store as an INI file, by default
// $XDG_CONFIG_HOME/tovrik/tovrik.ini (~/.config/tovrik/tovrik.ini).

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/settings_store.h"

namespace tovrik {

class IniSettingsStore final : public SettingsStore {
 public:
  // The per-user store of the application "tovrik".
  IniSettingsStore();
  // A store kept in the given file.
  explicit IniSettingsStore(std::string path);
  ~IniSettingsStore() override;

  std::string read(const std::string& section, const std::string& key) override;
  void write(const std::string& section, const std::string& key, const std::string& value) override;
  bool commit(std::string& error) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::map<std::pair<std::string, std::string>, std::string> pending_;
};

}  // namespace tovrik
