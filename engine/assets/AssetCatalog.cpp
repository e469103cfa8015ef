/*
 * Turns asset addresses into a file path and the kind that reads it. SetRoot must come first: it
 * stores the folder and fills the alias table from the catalog file, which Resolve then consults
 * before falling back to the address itself. Both put paths through IsSafeRelativePath.
 */
#include "engine/assets/AssetCatalog.h"

#include <filesystem>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace engine {

bool AssetCatalog::IsSafeRelativePath(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The `<=` lets the loop see the empty part after a trailing slash, so "a/" is refused just like
  // "a//b".
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string_view part(p.data() + start, end - start);
    if (part == ".." || part.empty() || part == ".") return false;
    start = end + 1;
  }
  return true;
}

void AssetCatalog::SetRoot(std::string dir, std::vector<AssetFault>* faults) {
  root_ = std::move(dir);
  // Emptied before the early return, so a folder without a catalog doesn't keep the aliases of the
  // previous one.
  aliases_.clear();
  std::string path = root_ + "/" + kCatalogFile;
  if (!std::filesystem::exists(path)) return;
  std::vector<AssetFault> found;
  auto add = [&](std::string field, std::string reason) { found.push_back({kCatalogFile, {}, std::move(field), std::move(reason)}); };
  auto text = ReadTextFile(path);
  AssetFault fault;
  std::optional<nlohmann::json> j;
  if (!text) add({}, "cannot be read");
  else if (!(j = ParseJsonText(*text, kCatalogFile, fault))) found.push_back(fault);
  else if (!j->is_object()) add({}, "expected an object { \"addresses\": { ... } }");
  else {
    for (auto it = j->begin(); it != j->end(); ++it)
      if (it.key() != "addresses") add(it.key(), "unknown member; the catalog has only \"addresses\"");
    auto a = j->find("addresses");
    if (a != j->end() && !a->is_object()) add("addresses", "expected an object of address: file");
    else if (a != j->end())
      for (auto it = a->begin(); it != a->end(); ++it) {
        // Each entry is judged alone: a bad one adds a fault and is left out, while the others
        // still become aliases.
        std::string field = "addresses." + it.key();
        if (!it->is_string()) add(field, "expected the file's path under the assets folder");
        else if (!IsSafeRelativePath(it->get<std::string>())) add(field, "the file must be a path inside the assets folder");
        else if (!std::filesystem::is_regular_file(root_ + "/" + it->get<std::string>()))
          add(field, "no file '" + it->get<std::string>() + "'");
        else aliases_[it.key()] = it->get<std::string>();
      }
  }
  for (const auto& f : found) Log::Error("assets", f.ToString());
  // Appended rather than assigned, so faults the caller has already gathered are kept.
  if (faults) faults->insert(faults->end(), found.begin(), found.end());
}

bool AssetCatalog::Resolve(const std::string& address, Location& out, std::string& error) const {
  auto alias = aliases_.find(address);
  // Aliases are followed one step only; a target is not looked up again. The kind comes from the
  // target, so "Config/GameConfig" can work without an extension of its own.
  const std::string& relative = alias != aliases_.end() ? alias->second : address;
  if (!IsSafeRelativePath(relative)) {
    error = address.empty() ? "empty address" : "not an address inside the assets folder";
    return false;
  }
  out.kind = AssetKinds::ForPath(relative);
  if (!out.kind) {
    error = "no asset kind reads files like '" + relative + "'";
    return false;
  }
  // Whether the file exists isn't checked here, so success only means that the address is well
  // formed and has a kind.
  out.path = root_ + "/" + relative;
  return true;
}

}  // namespace engine
