#pragma once
// Where an address lives. The rule: an address is the file's path under the assets folder, with
// '/' between folders ("Levels/Level1.scene"). assets/catalog.json may add aliases:
//   { "addresses": { "Config/GameConfig": "Config/GameConfig.asset" } }
// An address may not leave the folder (no "..", no absolute paths).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetFault.h"

namespace engine {

struct AssetKind;

class AssetCatalog {
 public:
  static constexpr const char* kCatalogFile = "catalog.json";

  // Sets the assets folder and reads its catalog file, if any; faults of the catalog go to
  // `faults` (and the log).
  void SetRoot(std::string dir, std::vector<AssetFault>* faults = nullptr);
  const std::string& Root() const { return root_; }

  struct Location {
    std::string path;  // the file on disk
    const AssetKind* kind = nullptr;
  };
  // False with `error` when the address is not usable (unsafe, no kind for its extension).
  bool Resolve(const std::string& address, Location& out, std::string& error) const;
  const std::unordered_map<std::string, std::string>& Aliases() const { return aliases_; }

  // True when `relative` stays inside the folder: not empty, not absolute, no "..", no '\'.
  static bool IsSafeRelativePath(const std::string& relative);

 private:
  std::string root_;
  std::unordered_map<std::string, std::string> aliases_;
};

}  // namespace engine
