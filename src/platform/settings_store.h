#pragma once
// The per-user settings store: text values by section and key for the
// application "tovrik". An absent key reads as the empty text.

#include <map>
#include <string>
#include <utility>

namespace tovrik {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string read(const std::string& section, const std::string& key) = 0;
  // Creates or overwrites a key; takes effect in the store at commit().
  virtual void write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
  // Makes every write since the last commit durable at once, all or nothing.
  // On failure returns false with a reason, and the store keeps what it had.
  virtual bool commit(std::string& error) = 0;
};

// A store in memory, for tests and tools.
class MemorySettingsStore final : public SettingsStore {
 public:
  std::string read(const std::string& section, const std::string& key) override {
    const auto it = values_.find({section, key});
    return it == values_.end() ? std::string() : it->second;
  }
  void write(const std::string& section, const std::string& key,
             const std::string& value) override {
    pending_[{section, key}] = value;
  }
  bool commit(std::string& error) override {
    if (failCommit) {
      error = failReason;
      pending_.clear();
      return false;
    }
    for (auto& [k, v] : pending_) values_[k] = v;
    pending_.clear();
    ++commits;
    return true;
  }
  std::map<std::pair<std::string, std::string>, std::string>& values() { return values_; }

  bool failCommit = false;
  std::string failReason = "disk full";
  int commits = 0;

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_, pending_;
};

}  // namespace tovrik
