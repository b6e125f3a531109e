#pragma once
// The settings store as an INI file, by default
// $XDG_CONFIG_HOME/tovrik/tovrik.ini (~/.config/tovrik/tovrik.ini), one group
// per section, values in UTF-8. A commit replaces the file as a whole: it holds
// either what it held before or every write of the commit.
//
// Only a plain file of at most 1 MiB (or a link to one) is read. Anything else
// at the path — a folder, a named pipe, a device, a dangling link — or a larger
// file reads as an absent store, with one warning line on standard error; such
// a path is never opened. A commit replaces an oversized file and refuses the
// other kinds.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/settings_store.h"

namespace tovrik {

class IniSettingsStore final : public SettingsStore {
 public:
  // Files larger than this are not parsed.
  static constexpr long long kMaxFileBytes = 1024 * 1024;

  // The per-user store of the application "tovrik".
  IniSettingsStore();
  // A store kept in the given file.
  explicit IniSettingsStore(std::string path);
  ~IniSettingsStore() override;

  // The stored text; the empty text for an absent key (no default applies).
  std::string read(const std::string& section, const std::string& key) override;
  void write(const std::string& section, const std::string& key, const std::string& value) override;
  // Writes the file anew through temporary files beside it; the last step
  // renames the new file over the old. On failure (not a plain file, folder or
  // file not writable, disk full) the file is untouched, the writes are
  // dropped and error says why, in Russian.
  bool commit(std::string& error) override;

  // Removes what an interrupted commit left in the store's folder: entries
  // named like the commit's temporary files (the file's name, a dot and six
  // letters) and nothing else. Returns how many were removed.
  int removeLeftovers() const;

  const std::string& path() const { return path_; }

 private:
  // Whether the file may be parsed; warns once when it may not.
  bool readable();

  std::string path_;
  std::map<std::pair<std::string, std::string>, std::string> pending_;
  bool warned_ = false;
};

}  // namespace tovrik
