// The cross-file part of `runner --check-assets`: the game's content rules (game/data/ContentRules)
// over a whole assets folder, the same rules the game applies as it loads, plus every Text.font
// against the fonts there. Files that do not read at all are left to the per-file check.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <simdjson.h>

#include "app/RunnerOptions.h"
#include "engine/ui/Font.h"
#include "game/data/ConfigBase.h"
#include "game/data/ContentRules.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"

namespace fs = std::filesystem;

namespace {

using game::ContentFaults;

// Inserting an empty file's buffer sets a failure flag on the string stream, but that flag is not
// looked at, so an empty file gives true with empty text. False means the file could not be
// opened.
bool ReadText(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// The address is set before anything can fail, so the caller has it whatever the result. False
// means the rows must not be used, because the file did not open or its text did not convert.
template <class TManager, class TRow>
bool ReadTable(const std::string& folder, std::string& address, std::vector<TRow>& rows, ContentFaults& faults) {
  address = game::TableAddress::Build(game::ConfigBase<TManager, TRow>::jsonFolderPath, TRow::kTypeName);
  std::string text;
  if (!ReadText(fs::path(folder) / address, text)) return false;
  // Looks at the raw text before conversion, so the faults it adds are kept even when the
  // conversion below throws.
  game::CheckRowMembers(address, text, game::RowFieldNames<TRow>(), TRow::kTypeName, faults);
  try {
    rows = game::JsonUtil::ObjectFromJson<std::vector<TRow>>(text);
  } catch (const std::exception&) {
    return false;  // reported by the table's own check
  }
  return true;
}

// Walks the objects of a scene or prefab file, with each object's path from the file's top.
template <class F>
void EachObject(simdjson::dom::element object, const std::string& parent, F&& visit) {
  std::string_view name;
  // An object without a string name still gets a path: a nameless child of "Root" is visited as
  // "Root/?", and its own children continue from there.
  if (object["name"].get_string().get(name) != simdjson::SUCCESS) name = "?";
  std::string path = parent.empty() ? std::string(name) : parent + "/" + std::string(name);
  visit(object, path);
  // The parent is visited before its children, and an object with no children array is simply a
  // leaf.
  simdjson::dom::array children;
  if (object["children"].get_array().get(children) == simdjson::SUCCESS)
    for (auto child : children) EachObject(child, path, visit);
}

// An "objects" array is taken first and "root" is tried only without one; a document with neither
// gets no visits. The empty parent keeps a leading slash off the top object's path.
template <class F>
void EachObjectInFile(simdjson::dom::element doc, F&& visit) {
  simdjson::dom::array objects;
  simdjson::dom::element root;
  if (doc["objects"].get_array().get(objects) == simdjson::SUCCESS) {
    for (auto o : objects) EachObject(o, "", visit);
  } else if (doc["root"].get(root) == simdjson::SUCCESS) {
    EachObject(root, "", visit);
  }
}

// Each component of `object` of this type: its "fields" object.
template <class F>
void EachComponent(simdjson::dom::element object, std::string_view type, F&& visit) {
  simdjson::dom::array components;
  if (object["components"].get_array().get(components) != simdjson::SUCCESS) return;
  for (auto c : components) {
    std::string_view t;
    simdjson::dom::element fields;
    // The type must match exactly; a component whose type is missing or not a string is passed
    // over.
    if (c["type"].get_string().get(t) != simdjson::SUCCESS || t != type) continue;
    if (c["fields"].get(fields) != simdjson::SUCCESS) {
      visit(simdjson::dom::element());
      continue;
    }
    visit(fields);
  }
}

// Gathers the facts in one walk. The first LevelBase and the first ChunkSpawner in walk order
// count, parents before children, and what is not found keeps the default of the facts struct.
game::LevelSceneFacts SceneFacts(simdjson::dom::element doc) {
  game::LevelSceneFacts facts;
  EachObjectInFile(doc, [&](simdjson::dom::element object, const std::string& path) {
    EachComponent(object, "LevelBase", [&](simdjson::dom::element fields) {
      // The stored path doubles as the "already found" mark, so a second LevelBase changes neither
      // path nor id.
      if (!facts.levelBasePath.empty()) return;
      facts.levelBasePath = path;
      int64_t id = 0;
      // An id that is absent or not an integer leaves the default in place, while the path set
      // above still records that the component exists.
      if (fields.is_object() && fields["mLevelId"].get_int64().get(id) == simdjson::SUCCESS) facts.levelId = id;
    });
    EachComponent(object, "ChunkSpawner", [&](simdjson::dom::element fields) {
      if (!facts.spawnerPath.empty()) return;
      facts.spawnerPath = path;
      simdjson::dom::array chunks;
      if (fields.is_object() && fields["chunks"].get_array().get(chunks) == simdjson::SUCCESS)
        facts.chunkCount = chunks.size();
    });
  });
  return facts;
}

void CheckFonts(const std::string& folder, const game::AssetFiles& files, ContentFaults& faults) {
  std::error_code ec;
  std::vector<std::string> fonts;
  // This list only feeds the spelling suggestion in the message; whether a font exists is decided
  // by the candidate addresses below.
  for (const auto& name : files.NamesIn("Fonts")) fonts.push_back("Fonts/" + name);
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (ext != ".scene" && ext != ".prefab") continue;
    std::string text;
    if (!ReadText(it->path(), text)) continue;
    // The parser owns the memory that the document and its string views point into, so it has to
    // outlive the whole walk of this file.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(text).get(doc) != simdjson::SUCCESS) continue;
    // Made relative to the folder with forward slashes, the form asset addresses have, so faults
    // read the same on every platform.
    const std::string address = fs::relative(it->path(), folder).generic_string();
    EachObjectInFile(doc, [&](simdjson::dom::element object, const std::string& path) {
      EachComponent(object, "Text", [&](simdjson::dom::element fields) {
        std::string_view font;
        // A Text with no font, or an empty one, is not a fault.
        if (!fields.is_object() || fields["font"].get_string().get(font) != simdjson::SUCCESS || font.empty()) return;
        // One font name can stand for several file addresses, and one present is enough. The
        // return leaves only this visit, so the walk goes on to the next component.
        for (const auto& candidate : engine::FontProvider::Addresses(font))
          if (files.Has(candidate)) return;
        faults.push_back({address, path, "Text.font",
                          "no font '" + std::string(font) + "' under Fonts/; the default font would stand in" +
                              engine::DidYouMean(font, fonts)});
      });
    });
  }
}

}  // namespace

// Adds to the faults the caller already holds. A table that cannot be read loses only its own row
// checks; the other tables and the fonts are still checked.
void CheckContentAcrossFiles(const std::string& folder, std::vector<engine::AssetFault>& faults) {
  game::AssetFiles files(folder);
  std::string levelTable, heroTable, sheetTable;
  std::vector<game::LevelInfoBean> levels;
  std::vector<game::HeroInfoBean> heroes;
  std::vector<game::Sheet1Bean> sheet;
  if (ReadTable<game::LevelInfoManager, game::LevelInfoBean>(folder, levelTable, levels, faults)) {
    game::CheckLevelRows(levelTable, levels, files, faults);
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::string scene = game::LevelSceneAddress(levels[i]);
      std::string text;
      // Rows with no name or no scene file in the folder have nothing to compare, so they are
      // skipped here.
      if (levels[i].name.empty() || !files.Has(scene) || !ReadText(fs::path(folder) / scene, text)) continue;
      simdjson::dom::parser parser;
      simdjson::dom::element doc;
      if (parser.parse(text).get(doc) != simdjson::SUCCESS) continue;
      // The row index goes along with the table's address, so the check can tell which row the
      // scene belongs to.
      game::CheckLevelScene(scene, levelTable, i, levels[i], SceneFacts(doc), faults);
    }
  }
  if (ReadTable<game::HeroInfoManager, game::HeroInfoBean>(folder, heroTable, heroes, faults))
    game::CheckHeroRows(heroTable, heroes, files, faults);
  // The result is dropped because no row check follows for this table; the call is made for the
  // member check inside it.
  ReadTable<game::Sheet1Manager, game::Sheet1Bean>(folder, sheetTable, sheet, faults);
  CheckFonts(folder, files, faults);
}
