#include "engine/assets/AssetChecker.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonText.h"
#include "engine/platform/FileUtil.h"

namespace engine {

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
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).generic_string());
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
    // Text files are loaded as they are; a .json one should still parse, since tables and
    // settings are read from it.
    if (location.kind->name == "Text" && address.size() > 5 && address.compare(address.size() - 5, 5, ".json") == 0) {
      if (auto text = ReadTextFile(location.path)) {
        AssetFault fault;
        if (!ParseJsonText(*text, address, fault)) report.faults.push_back(fault);
      }
      continue;
    }
    if (!loader.LoadNowAs(address, typeid(Asset), nullptr)) {
      const auto& faults = loader.Faults(address);
      if (faults.empty()) report.faults.push_back({address, {}, {}, "did not load"});
      report.faults.insert(report.faults.end(), faults.begin(), faults.end());
    }
  }
  return report;
}

}  // namespace engine
