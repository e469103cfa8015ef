/*
 * Keeps settings in memory as a map from key to int, float or string, which Open loads from a JSON
 * file and Save writes back. Setters and deletes touch just the map and mark it dirty, so a change
 * reaches the disk when Save runs. Getters convert between the two number kinds and otherwise fall
 * back to the caller's default. The static functions at the end forward to the current store,
 * which has to be set before they are called.
 */
#include "engine/platform/Settings.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Utf8.h"

namespace engine {
namespace {
// From here on a double rounds to infinity as a float.
constexpr double kFloatLimit = 0x1.ffffffp127;
}  // namespace

void SettingsStore::Open(const std::string& dir) {
  // Changes not yet saved are dropped here, so call Save before opening another folder.
  values_.clear();
  dirty_ = false;
  path_ = dir.empty() ? std::string() : dir + "/settings.json";
  if (path_.empty()) return;
  auto text = ReadTextFile(path_, kMaxFileBytes);
  if (!text) {
    if (errno == EFBIG) {
      std::string moved = MoveAside(path_);
      Log::Warning("settings", path_, ": larger than ", kMaxFileBytes >> 20, " MB, not read; starting with defaults",
                   moved.empty() ? std::string() : ", old file kept as " + moved);
    } else if (errno != ENOENT) {
      // No file is the first run; anything else (a folder there) is worth a word.
      Log::Warning("settings", path_, ": cannot read (", FileErrorText(errno), "); using defaults");
    }
    return;
  }
  try {
    // Checked ahead of the parser so the log names the line and column; the throw joins parse
    // errors in the catch below, which moves the file aside.
    if (auto bad = FindInvalidUtf8(*text)) throw std::runtime_error(bad->Message());
    auto j = nlohmann::json::parse(*text);
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      const auto& value = item.value();
      // True for unsigned values too. Those are compared as uint64_t, since a value above
      // INT64_MAX would turn negative as int64_t. For example, 3000000000 is past 2147483647 and
      // is dropped.
      if (value.is_number_integer()) {
        // Out of range is refused, never wrapped; the caller's default stands.
        bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                               : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
        if (fits)
          values_[key] = static_cast<int>(value.get<int64_t>());
        else
          Log::Warning("settings", path_, ": key '", key, "' holds ", value.dump(),
                       ", beyond the range of a whole-number setting; ignored, the default is used");
      } else if (value.is_number()) {
        double d = value.get<double>();
        // 1e39 is finite as a double but past the float limit of about 3.4e38, so it is refused.
        if (std::isfinite(d) && std::fabs(d) < kFloatLimit)
          values_[key] = static_cast<float>(d);
        else
          Log::Warning("settings", path_, ": key '", key, "' holds ", value.dump(),
                       ", beyond the range of a number setting; ignored, the default is used");
      } else if (value.is_string()) {
        values_[key] = value.get<std::string>();
      } else {
        // Booleans, null, arrays and objects land here. A skipped key never enters the map, so the
        // next file written no longer has it.
        Log::Warning("settings", path_, ": key '", key, "' has an unsupported value and is ignored");
      }
    }
  } catch (const std::exception& e) {
    std::string moved = MoveAside(path_);
    Log::Warning("settings", path_, ": unreadable (", e.what(), "); starting with defaults",
                 moved.empty() ? std::string() : ", old file kept as " + moved);
    // A throw from inside the loop could leave some keys loaded; the file counts as a whole or not
    // at all.
    values_.clear();
  }
}

// A stored float is cut toward zero, so 2.9 gives 2 and -2.9 gives -2; a string gives the
// fallback.
int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* f = std::get_if<float>(&it->second)) {
    // 2^31 is exact as a float; INT_MAX is not.
    if (*f >= -2147483648.0f && *f < 2147483648.0f) return static_cast<int>(*f);
    // The insert succeeds once per key, so a value polled every frame does not flood the log.
    if (warnedKeys_.insert(key).second)
      Log::Warning("settings", "key '", key, "' holds ", *f, ", beyond the range of a whole number; using ", fallback);
  }
  return fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  // Whole numbers beyond 2^24 may round: 16777217 comes back as 16777216.
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}
void SettingsStore::SetFloat(const std::string& key, float value) {
  // The file could not hold it (JSON has no infinity); the old value stays.
  if (!std::isfinite(value)) {
    Log::Warning("settings", "key '", key, "': ", value, " is not a number a setting can keep; not changed");
    return;
  }
  values_[key] = value;
  dirty_ = true;
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}
// The |= keeps an earlier unsaved change pending when this key was not there to erase.
void SettingsStore::DeleteKey(const std::string& key) { dirty_ |= values_.erase(key) > 0; }
void SettingsStore::DeleteAll() {
  dirty_ |= !values_.empty();
  values_.clear();
}

bool SettingsStore::Save() {
  // Nothing to write counts as success, and so does a store without a folder.
  if (!dirty_ || path_.empty()) return true;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& entry : values_) {
    const std::string& key = entry.first;
    // Each value is written as its own kind: a float of 2 becomes 2.0 in the file, so Open reads
    // it back as a float, not an int.
    std::visit([&](const auto& v) { j[key] = v; }, entry.second);
  }
  // Indented for people who open it, unless that would pass the cap the reader holds it to.
  std::string text = j.dump(2) + "\n";
  if (text.size() > kMaxFileBytes) text = j.dump() + "\n";
  if (text.size() > kMaxFileBytes) {
    Log::Error("settings", path_, ": not written: the settings come to ", text.size(), " bytes, past the ",
               kMaxFileBytes >> 20, " MB a settings file may hold; the old file is kept");
    return false;
  }
  if (!WriteFileAtomic(path_, text)) {
    Log::Error("settings", path_, ": cannot write: ", FileErrorText(errno));
    return false;
  }
  // Cleared only after the file is in place; each failure above leaves it set, so a later Save
  // tries again.
  dirty_ = false;
  return true;
}

// Not owned here: whoever sets it must keep the store alive until another store or null replaces
// it.
SettingsStore* SettingsStore::current_ = nullptr;

namespace {
SettingsStore& Store() {
  // The assert vanishes under NDEBUG, so callers must hold to the rule themselves: no use of the
  // front before SetCurrent.
  assert(SettingsStore::Current() && "no engine running");
  return *SettingsStore::Current();
}
}  // namespace

int Settings::GetInt(const std::string& key, int fallback) { return Store().GetInt(key, fallback); }
float Settings::GetFloat(const std::string& key, float fallback) { return Store().GetFloat(key, fallback); }
std::string Settings::GetString(const std::string& key, const std::string& fallback) {
  return Store().GetString(key, fallback);
}
void Settings::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void Settings::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
void Settings::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool Settings::HasKey(const std::string& key) { return Store().HasKey(key); }
void Settings::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
// The result is dropped; a caller that must know whether the write worked needs
// SettingsStore::Save.
void Settings::Save() { Store().Save(); }

}  // namespace engine
