/*
 * Builds a table's address from its folder and row type name: "Tables" and "LevelInfoBean" give
 * "Tables/LevelInfo.json".
 */
#include "game/data/ConfigBase.h"

namespace game {

std::string TableAddress::Build(const std::string& folder, const std::string& fileName) {
  std::string name = fileName;
  if (!kReplaced.empty())
    for (size_t at = name.find(kReplaced); at != std::string::npos; at = name.find(kReplaced, at + kReplacement.size()))
      name.replace(at, kReplaced.size(), kReplacement);
  return folder + kSeparator + name + kSuffix;
}

}  // namespace game
