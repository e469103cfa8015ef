// The asset checker reads each configuration table as its manager does (the same row reader),
// then holds the rows to what the game relies on: the hero rows to the checks the hero manager
// runs as the table loads (LoadChecks), level and other rows to play order with rising ids, no
// id repeated. Tuning assets get the checks the game runs when it loads one (LoadChecks too).
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetChecker.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LoadChecks.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"
#include "game/flow/GameConfigBean.h"

namespace game {
namespace {

template <class TManager, class TRow>
void CheckTable(const std::string& address, const std::string& text, std::vector<engine::AssetFault>& faults) {
  if (address != TableAddress::Build(ConfigBase<TManager, TRow>::jsonFolderPath, TRow::kTypeName)) return;
  std::vector<TRow> rows;
  try {
    rows = JsonUtil::ObjectFromJson<std::vector<TRow>>(text);
  } catch (const std::exception& e) {
    faults.push_back({address, {}, {}, std::string("not a list of ") + TRow::kTypeName + " rows: " + e.what()});
    return;
  }
  if constexpr (std::is_same_v<TRow, HeroInfoBean>) {
    // The very rule the game applies when the table arrives, so the two never drift apart.
    auto found = CheckHeroRows(address, rows);
    faults.insert(faults.end(), found.begin(), found.end());
  } else {
    for (size_t i = 1; i < rows.size(); ++i) {
      const long long id = static_cast<long long>(rows[i].id), previous = static_cast<long long>(rows[i - 1].id);
      if (id > previous) continue;
      faults.push_back({address, {}, "[" + std::to_string(i) + "].id",
                        id == previous ? "id " + std::to_string(id) + " is repeated"
                                       : "id " + std::to_string(id) + " comes after " + std::to_string(previous) +
                                             "; rows are in order of rising ids"});
    }
  }
}

[[maybe_unused]] const bool kTableChecks = engine::RegisterTextFileCheck(
    [](const std::string& address, const std::string& text, std::vector<engine::AssetFault>& faults) {
      CheckTable<HeroInfoManager, HeroInfoBean>(address, text, faults);
      CheckTable<LevelInfoManager, LevelInfoBean>(address, text, faults);
      CheckTable<Sheet1Manager, Sheet1Bean>(address, text, faults);
    });

[[maybe_unused]] const bool kTuningChecks = engine::RegisterLoadedAssetCheck(
    [](const std::string& address, const engine::Asset& asset, std::vector<engine::AssetFault>& faults) {
      const auto* config = dynamic_cast<const GameConfigBean*>(&asset);
      if (!config) return;
      GameConfigBean copy = *config;  // the checks set bad values back; the loaded one stays as read
      auto found = CheckGameConfig(address, copy);
      faults.insert(faults.end(), found.begin(), found.end());
    });

}  // namespace
}  // namespace game
