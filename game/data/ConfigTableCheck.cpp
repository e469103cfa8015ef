// The asset checker reads each configuration table as its manager does (the same row reader),
// then holds the ids to what the game relies on: hero ids are row positions (skin keys stand for
// rows), level rows are in play order with rising ids, and no table repeats an id.
#include <string>
#include <vector>

#include "engine/assets/AssetChecker.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"

namespace game {
namespace {

enum class IdRule { RowPosition, Rising };

template <class TManager, class TRow>
void CheckTable(const std::string& address, const std::string& text, std::vector<engine::AssetFault>& faults,
                IdRule rule) {
  if (address != TableAddress::Build(ConfigBase<TManager, TRow>::jsonFolderPath, TRow::kTypeName)) return;
  std::vector<TRow> rows;
  try {
    rows = JsonUtil::ObjectFromJson<std::vector<TRow>>(text);
  } catch (const std::exception& e) {
    faults.push_back({address, {}, {}, std::string("not a list of ") + TRow::kTypeName + " rows: " + e.what()});
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string row = std::to_string(i);
    std::string field = std::string("[").append(row).append("].id");
    auto id = static_cast<long long>(rows[i].id);
    if (rule == IdRule::RowPosition && id != static_cast<long long>(i)) {
      faults.push_back({address, {}, field, std::string("hero ids must equal their row positions; row ")
                                                .append(row).append(" has id ").append(std::to_string(id))});
    } else if (rule == IdRule::Rising && i > 0 && id <= static_cast<long long>(rows[i - 1].id)) {
      std::string previous = std::to_string(static_cast<long long>(rows[i - 1].id));
      faults.push_back({address, {}, field, id == static_cast<long long>(rows[i - 1].id)
                                                ? std::string("id ").append(std::to_string(id)).append(" is repeated")
                                                : std::string("id ").append(std::to_string(id)).append(" comes after ")
                                                      .append(previous).append("; rows are in order of rising ids")});
    }
  }
}

[[maybe_unused]] const bool kTableChecks = engine::RegisterTextFileCheck(
    [](const std::string& address, const std::string& text, std::vector<engine::AssetFault>& faults) {
      CheckTable<HeroInfoManager, HeroInfoBean>(address, text, faults, IdRule::RowPosition);
      CheckTable<LevelInfoManager, LevelInfoBean>(address, text, faults, IdRule::Rising);
      CheckTable<Sheet1Manager, Sheet1Bean>(address, text, faults, IdRule::Rising);
    });

}  // namespace
}  // namespace game
