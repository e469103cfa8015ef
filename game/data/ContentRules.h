#pragma once
// What the game's content must hold across files, checked by the game as it loads (each fault is
// logged) and by `runner --check-assets` (each fault fails the check): one set of rules. A fault
// names the file, the row or object, and the field, with "did you mean" for a near name.
//
//   level table  each row's name is a scene Levels/<name>.scene (case included)
//   hero table   each row's icon UI/Sprites/<source_name>.png and prefab Heroes/Hero<id + 1000>.prefab
//                exist, and unlockType is one the skin screen knows
//   any table    every member of a row is a field of the row (a misspelt one would be ignored)
//   level scene  LevelBase.mLevelId equals the row's id, and the road has chunks
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFault.h"
#include "game/data/HeroInfoBean.h"
#include "game/data/JsonUtil.h"
#include "game/data/LevelInfoBean.h"

namespace game {

using ContentFaults = std::vector<engine::AssetFault>;

// The files under an assets folder, by address, as named on disk (so case counts).
class AssetFiles {
 public:
  explicit AssetFiles(std::string root) : root_(std::move(root)) {}
  bool Has(const std::string& address) const;
  // " (did you mean 'ADDRESS'?)" for a file beside `address` one edit or a case away, else "".
  std::string Near(const std::string& address) const;
  const std::vector<std::string>& NamesIn(const std::string& folder) const;

 private:
  std::string root_;
  mutable std::map<std::string, std::vector<std::string>> folders_;
};

struct FieldNameList {
  std::vector<std::string> list;
  template <class T>
  void operator()(std::string_view name, T&) {
    list.emplace_back(name);
  }
};

// The members of a row type, in declaration order.
template <class TRow>
std::vector<std::string> RowFieldNames() {
  FieldNameList names;
  TRow row;
  row.Fields(names);
  return names.list;
}

// Members of the table's rows that no field of the row reads: "[3].nmae".
void CheckRowMembers(const std::string& address, std::string_view text, const std::vector<std::string>& fields,
                     const char* rowType, ContentFaults& faults);

void CheckLevelRows(const std::string& address, const std::vector<LevelInfoBean>& rows, const AssetFiles& files,
                    ContentFaults& faults);
void CheckHeroRows(const std::string& address, const std::vector<HeroInfoBean>& rows, const AssetFiles& files,
                   ContentFaults& faults);

// A level scene against its row (`row` is its position in `table`). `levelBasePath` and
// `spawnerPath` are the objects that hold those components, empty when the scene has none.
struct LevelSceneFacts {
  std::string levelBasePath;
  int64_t levelId = 0;
  std::string spawnerPath;
  size_t chunkCount = 0;
};
void CheckLevelScene(const std::string& sceneAddress, const std::string& table, size_t row, const LevelInfoBean& info,
                     const LevelSceneFacts& facts, ContentFaults& faults);

// The game's checks on a table it has just read (the rules above, on the assets folder of the
// current engine); each fault is logged as a warning, and the game goes on with the rows as read.
void CheckTableAsLoaded(const std::string& address, std::string_view text, const std::vector<LevelInfoBean>& rows);
void CheckTableAsLoaded(const std::string& address, std::string_view text, const std::vector<HeroInfoBean>& rows);
void LogContentFaults(const ContentFaults& faults);
template <class TRow>
void CheckTableAsLoaded(const std::string& address, std::string_view text, const std::vector<TRow>&) {
  ContentFaults faults;
  CheckRowMembers(address, text, RowFieldNames<TRow>(), TRow::kTypeName, faults);
  LogContentFaults(faults);
}

// The scene address of a level row (Levels/<name>.scene).
std::string LevelSceneAddress(const LevelInfoBean& row);
// The icon and prefab addresses of a hero row.
std::string HeroIconAddress(const HeroInfoBean& row);
std::string HeroPrefabAddress(const HeroInfoBean& row);

}  // namespace game
