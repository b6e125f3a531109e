#pragma once
// The settings store as an INI file, by default
// $XDG_CONFIG_HOME/tovrik/tovrik.ini (~/.config/tovrik/tovrik.ini), one group
// per section, values in UTF-8. A commit replaces the file as a whole: it holds
// either what it held before or every write of the commit.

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

  // The stored text; the empty text for an absent key (no default applies).
  std::string read(const std::string& section, const std::string& key) override;
  void write(const std::string& section, const std::string& key, const std::string& value) override;
  // Writes the file anew through a temporary file that then replaces it. On
  // failure (folder or file not writable, disk full) the file is untouched,
  // the writes are dropped and error says why.
  bool commit(std::string& error) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::map<std::pair<std::string, std::string>, std::string> pending_;
};

}  // namespace tovrik
