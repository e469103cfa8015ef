#pragma once
// Key-value store for user settings, kept as JSON in the data folder (settings.json). Writes
// replace the file atomically; a broken file is logged, moved aside and read as empty. A stored
// value beyond the range of its kind is refused with a warning and the caller's default is used;
// nothing wraps.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
 public:
  // A settings file holds a few keys; a larger one is not read, and none larger is written.
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;

  // Loads `<dir>/settings.json`; an empty dir keeps the store in memory only.
  void Open(const std::string& dir);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the file when something changed (indented, or compact when indenting would pass
  // kMaxFileBytes); false when the write failed or even the compact form is past the cap (an
  // error line; the old file stays).
  bool Save();
  const std::string& FilePath() const { return path_; }

  // The store the static front reads: the running engine's, set by the engine (this layer
  // knows no engine).
  static SettingsStore* Current() { return current_; }
  static void SetCurrent(SettingsStore* store) { current_ = store; }

 private:
  static SettingsStore* current_;
  using Value = std::variant<int, float, std::string>;
  std::map<std::string, Value> values_;
  mutable std::set<std::string> warnedKeys_;  // keys GetInt has warned about once
  std::string path_;
  bool dirty_ = false;
};

// Static front over the running engine's store.
class Settings {
 public:
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0);
  static std::string GetString(const std::string& key, const std::string& fallback = {});
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void Save();
};

}  // namespace engine
