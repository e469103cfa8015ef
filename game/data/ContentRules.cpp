/*
 * Checks table rows and level scenes and gathers what is wrong as faults. A loaded table enters
 * through CheckTableAsLoaded, where CheckLoaded tests the member names in the raw text, hands the
 * rows with an AssetFiles lookup to the row check, and logs the faults as warnings. The checks
 * append to the fault list they are given and don't stop at the first fault, so one run can report
 * several.
 */
#include "game/data/ContentRules.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/AddressPathConfig.h"

namespace game {
namespace {

// Folder and Name split at the last slash: "UI/Sprites/a.png" gives "UI/Sprites" and "a.png". An
// address without a slash has an empty folder and is all name.
std::string Folder(const std::string& address) {
  size_t slash = address.rfind('/');
  return slash == std::string::npos ? std::string() : address.substr(0, slash);
}

std::string Name(const std::string& address) {
  size_t slash = address.rfind('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

std::string RowField(size_t row, const std::string& field) { return "[" + std::to_string(row) + "]." + field; }

// Empty when no engine is current; CheckLoaded then skips the checks that need files.
std::string CurrentAssetsRoot() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? engine->System<engine::AssetLoader>().Catalog().Root() : std::string();
}

template <class TRow, class F>
void CheckLoaded(const std::string& address, std::string_view text, const std::vector<TRow>& rows, F&& rowCheck) {
  ContentFaults faults;
  // This reads the raw text because a member the row type doesn't know leaves no trace in the
  // parsed rows.
  CheckRowMembers(address, text, RowFieldNames<TRow>(), TRow::kTypeName, faults);
  if (std::string root = CurrentAssetsRoot(); !root.empty()) rowCheck(address, rows, AssetFiles(root), faults);
  LogContentFaults(faults);
}

}  // namespace

void LogContentFaults(const ContentFaults& faults) {
  for (const auto& f : faults) engine::Log::Warning("content", f.ToString());
}

void CheckTableAsLoaded(const std::string& address, std::string_view text, const std::vector<LevelInfoBean>& rows) {
  CheckLoaded(address, text, rows, CheckLevelRows);
}

void CheckTableAsLoaded(const std::string& address, std::string_view text, const std::vector<HeroInfoBean>& rows) {
  CheckLoaded(address, text, rows, CheckHeroRows);
}

// Lists a folder on its first use and keeps the result, so many rows cost one listing; files added
// later stay unseen by this object.
const std::vector<std::string>& AssetFiles::NamesIn(const std::string& folder) const {
  auto it = folders_.find(folder);
  if (it == folders_.end()) it = folders_.emplace(folder, engine::FileNamesIn(root_ + "/" + folder)).first;
  return it->second;
}

bool AssetFiles::Has(const std::string& address) const {
  const auto& names = NamesIn(Folder(address));
  // The binary search needs the names in ascending order, so FileNamesIn must deliver them sorted.
  return std::binary_search(names.begin(), names.end(), Name(address));
}

// Gives a phrase to append to a fault, or an empty string when no name is close.
std::string AssetFiles::Near(const std::string& address) const {
  std::string folder = Folder(address);
  std::string near = engine::NearestName(Name(address), NamesIn(folder));
  if (near.empty()) return near;
  return " (did you mean '" + (folder.empty() ? near : folder + "/" + near) + "'?)";
}

// Reports members of row objects that are not among the given fields. Text that doesn't parse or
// isn't an array returns without a fault, and the rows' own members are compared, not nested ones.
void CheckRowMembers(const std::string& address, std::string_view text, const std::vector<std::string>& fields,
                     const char* rowType, ContentFaults& faults) {
  simdjson::dom::element doc;
  try {
    doc = jsonfields::ParseDocument(text);
  } catch (const JsonError&) {
    return;  // the table's reader says what is wrong with it
  }
  simdjson::dom::array rows;
  if (doc.get_array().get(rows) != simdjson::SUCCESS) return;
  size_t i = 0;
  for (simdjson::dom::element row : rows) {
    simdjson::dom::object members;
    if (row.get_object().get(members) == simdjson::SUCCESS) {
      for (auto member : members) {
        std::string key(member.key);
        if (std::find(fields.begin(), fields.end(), key) != fields.end()) continue;
        faults.push_back({address, {}, RowField(i, key),
                          std::string("not a field of ") + rowType + " rows, so it is ignored" +
                              engine::DidYouMean(key, fields)});
      }
    }
    // Counts rows that are not objects too, so the reported index stays the place in the array.
    ++i;
  }
}

std::string LevelSceneAddress(const LevelInfoBean& row) { return AddressPathConfig::levelScenePath + row.name + ".scene"; }

std::string HeroIconAddress(const HeroInfoBean& row) { return AddressPathConfig::uiSpritePath + row.source_name + ".png"; }

// Empty when the id yields no skin key; CheckHeroRows then leaves out the prefab check.
std::string HeroPrefabAddress(const HeroInfoBean& row) {
  int key = 0;
  if (!HeroInfoBean::TrySkinKey(row.id, key)) return {};
  return AddressPathConfig::heroModelPath + "Hero" + std::to_string(key) + ".prefab";
}

void CheckLevelRows(const std::string& address, const std::vector<LevelInfoBean>& rows, const AssetFiles& files,
                    ContentFaults& faults) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const LevelInfoBean& row = rows[i];
    if (row.name.empty()) {
      faults.push_back({address, {}, RowField(i, "name"), "empty: it names the level's scene, Levels/<name>.scene"});
      // Without a name the file would be a bare ".scene", and a second fault would only repeat the
      // first.
      continue;
    }
    std::string scene = LevelSceneAddress(row);
    if (files.Has(scene)) continue;
    faults.push_back({address, {}, RowField(i, "name"),
                      "no scene " + scene + " for level '" + row.name + "'" + files.Near(scene)});
  }
}

// The three checks stand apart, so one row can bring up to three faults: unlock type, icon and
// prefab.
void CheckHeroRows(const std::string& address, const std::vector<HeroInfoBean>& rows, const AssetFiles& files,
                   ContentFaults& faults) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const HeroInfoBean& row = rows[i];
    if (row.unlockType < 0 || row.unlockType > 3)
      faults.push_back({address, {}, RowField(i, "unlockType"),
                        std::to_string(row.unlockType) +
                            " is out of range: 0 free, 1 coins, 2 adverts, 3 next-day gift"});
    std::string icon = HeroIconAddress(row);
    if (row.source_name.empty())
      faults.push_back({address, {}, RowField(i, "source_name"), "empty: it names the hero's icon, UI/Sprites/<name>.png"});
    else if (!files.Has(icon))
      faults.push_back({address, {}, RowField(i, "source_name"), "no icon " + icon + files.Near(icon)});
    std::string prefab = HeroPrefabAddress(row);
    if (!prefab.empty() && !files.Has(prefab))
      faults.push_back({address, {}, RowField(i, "id"), "no hero prefab " + prefab + " for hero '" + row.name +
                                                            "' (its id + 1000 names it)" + files.Near(prefab)});
  }
}

// An empty path in the facts means the scene has no such object, so the id and chunk count are
// compared only when it is there. The road checks run whatever the LevelBase check found, so a
// scene can bring two faults.
void CheckLevelScene(const std::string& sceneAddress, const std::string& table, size_t row, const LevelInfoBean& info,
                     const LevelSceneFacts& facts, ContentFaults& faults) {
  if (facts.levelBasePath.empty()) {
    faults.push_back({sceneAddress, {}, "LevelBase", "no object has a LevelBase, so the game cannot run this level"});
  } else if (facts.levelId != info.id) {
    faults.push_back({sceneAddress, facts.levelBasePath, "LevelBase.mLevelId",
                      std::to_string(facts.levelId) + ", but its row in " + table + " ([" + std::to_string(row) +
                          "]) has id " + std::to_string(info.id)});
  }
  if (facts.spawnerPath.empty())
    faults.push_back({sceneAddress, {}, "ChunkSpawner", "no object has a ChunkSpawner: the level has no road"});
  else if (facts.chunkCount == 0)
    faults.push_back({sceneAddress, facts.spawnerPath, "ChunkSpawner.chunks",
                      "empty: the road has no chunks, so START would do nothing"});
}

}  // namespace game
