#include "engine/assets/AssetKinds.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct KindTable {
  std::mutex mutex;
  std::deque<AssetKind> kinds;  // a deque keeps pointers stable while kinds are added
};

KindTable& Table() {
  static KindTable table;
  return table;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  auto tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

}  // namespace

std::string AssetFault::ToString() const {
  auto part = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  return part(file) + ": " + part(path) + ": " + part(field) + ": " + reason;
}

std::string Summarize(const std::vector<AssetFault>& faults) {
  if (faults.empty()) return "failed";
  std::string s = faults.front().ToString();
  if (faults.size() > 1) s += " (and " + std::to_string(faults.size() - 1) + " more)";
  return s;
}

bool AssetKinds::Register(AssetKind kind) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  for (const auto& k : t.kinds) {
    if (k.name == kind.name) {
      Log::Error("assets", "asset kind '", kind.name, "' registered twice");
      return false;
    }
    for (const auto& e : kind.extensions)
      if (std::find(k.extensions.begin(), k.extensions.end(), e) != k.extensions.end()) {
        Log::Error("assets", "extension '", e, "' of asset kind '", kind.name, "' already belongs to '", k.name, "'");
        return false;
      }
  }
  t.kinds.push_back(std::move(kind));
  return true;
}

const AssetKind* AssetKinds::Find(std::string_view name) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  for (const auto& k : t.kinds)
    if (k.name == name) return &k;
  return nullptr;
}

const AssetKind* AssetKinds::ForPath(std::string_view path) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  const AssetKind* best = nullptr;
  size_t bestLength = 0;
  for (const auto& k : t.kinds)
    for (const auto& e : k.extensions)
      if (e.size() > bestLength && EndsWithNoCase(path, e)) {
        best = &k;
        bestLength = e.size();
      }
  return best;
}

std::vector<const AssetKind*> AssetKinds::All() {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  std::vector<const AssetKind*> out;
  for (const auto& k : t.kinds) out.push_back(&k);
  return out;
}

}  // namespace engine
