#include "engine/assets/AssetChecker.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/LoadBudget.h"

namespace engine {
namespace {

struct TextChecks {
  std::mutex mutex;
  std::vector<TextFileCheck> list;
  std::vector<LoadedAssetCheck> loaded;
};
TextChecks& Checks() {
  static TextChecks checks;
  return checks;
}

// Runs a copy of one list of checks (a check may register another), each fault of a check that
// throws kept under `failure`.
template <class Check, class Subject>
void RunChecks(std::vector<Check> TextChecks::*list, const char* failure, const std::string& address,
               const Subject& subject, std::vector<AssetFault>& faults) {
  std::vector<Check> checks;
  {
    auto& c = Checks();
    std::lock_guard lock(c.mutex);
    checks = c.*list;
  }
  for (const auto& check : checks) {
    try {
      check(address, subject, faults);
    } catch (const std::exception& e) {
      faults.push_back({address, {}, {}, std::string(failure) + e.what()});
    }
  }
}

void CheckLoadedAsset(const std::string& address, const Asset& asset, std::vector<AssetFault>& faults) {
  RunChecks(&TextChecks::loaded, "could not be checked: ", address, asset, faults);
}

void CheckJsonText(const std::string& address, const std::string& path, std::vector<AssetFault>& faults) {
  std::string text;
  if (!ReadAssetFile(path, text, faults, address)) return;
  AssetFault fault;
  if (!ParseJsonText(text, address, fault)) {
    faults.push_back(fault);
    return;
  }
  RunChecks(&TextChecks::list, "could not be read: ", address, text, faults);
}

}  // namespace

bool RegisterTextFileCheck(TextFileCheck check) {
  auto& c = Checks();
  std::lock_guard lock(c.mutex);
  c.list.push_back(std::move(check));
  return true;
}

bool RegisterLoadedAssetCheck(LoadedAssetCheck check) {
  auto& c = Checks();
  std::lock_guard lock(c.mutex);
  c.loaded.push_back(std::move(check));
  return true;
}

AssetCheckReport CheckAssetFolder(AssetLoader& loader) {
  namespace fs = std::filesystem;
  AssetCheckReport report;
  const std::string root = loader.Catalog().Root();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    report.faults.push_back({root, {}, {}, "no such folder"});
    return report;
  }
  // Read the catalog again to collect its faults.
  loader.Catalog().SetRoot(root, &report.faults);

  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_directory()) files.push_back(fs::relative(it->path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());

  for (const auto& address : files) {
    if (address == AssetCatalog::kCatalogFile) continue;
    AssetCatalog::Location location;
    std::string error;
    if (!loader.Catalog().Resolve(address, location, error)) {
      ++report.filesSkipped;
      continue;
    }
    ++report.filesChecked;
    // Text files are loaded as they are; a .json one must still parse, since tables and
    // settings are read from it, and a table must read as its loader reads it.
    if (location.kind->name == "Text" && address.size() > 5 && address.compare(address.size() - 5, 5, ".json") == 0) {
      CheckJsonText(address, location.path, report.faults);
      continue;
    }
    // Each file on a budget of its own, as if a scene load asked for it first: a folder holds
    // more than one scene load decodes.
    auto asset = loader.LoadNowAs(address, typeid(Asset), nullptr, std::make_shared<LoadBudget>(address));
    if (!asset) {
      const auto& faults = loader.Faults(address);
      if (faults.empty()) report.faults.push_back({address, {}, {}, "did not load"});
      report.faults.insert(report.faults.end(), faults.begin(), faults.end());
      continue;
    }
    CheckLoadedAsset(address, *asset, report.faults);
  }
  return report;
}

}  // namespace engine
