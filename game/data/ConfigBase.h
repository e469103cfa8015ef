#pragma once
// Base of the table managers. A table is a JSON array of row objects, loaded by address at
// start-up; the address comes from the row type's name ("HeroInfoBean" -> "Tables/HeroInfo.json").
// A missing table, or one that is not an array of rows, counts as loaded and empty, so start-up
// goes on; the second case logs one error naming the table and the fault.
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "game/data/ContentRules.h"
#include "game/data/JsonUtil.h"
#include "game/foundation/SingleBehaviour.h"
#include "game/services/AddressableManager.h"

namespace game {

// The fixed texts of table addresses.
struct TableAddress {
  static inline const std::string kSeparator = "/";
  static inline const std::string kReplaced = "Bean";
  static inline const std::string kReplacement = "";
  static inline const std::string kSuffix = ".json";
  static std::string Build(const std::string& folder, const std::string& fileName);
};

template <class TManager, class TRow>
class ConfigBase : public SingleBehaviour<TManager> {
 public:
  static inline std::string jsonFolderPath = "Tables";

  bool isLoadSuccess = false;
  bool isOnLoad = false;

  // Row at `index`; std::out_of_range outside 0 <= index < row count.
  virtual const TRow& GetConfig(int index) const { return jsonDataList.at(static_cast<size_t>(index)); }
  // The live list (the same object on every call).
  virtual const std::vector<TRow>& GetAllConfig() const { return jsonDataList; }
  // Runs after every completed load.
  virtual void OnConfigLoaded() {}
  // Starts (or restarts) loading.
  virtual void InitConfig() {
    isLoadSuccess = false;
    isOnLoad = true;
    jsonFileName = TRow::kTypeName;
    LoadJson();
  }

  std::string TableAddressText() const { return TableAddress::Build(jsonFolderPath, jsonFileName); }

  // The completion of a load: the table's text, or null when nothing was delivered.
  void OnJsonLoaded(const std::string* text) {
    if (text) {
      try {
        jsonDataList = JsonUtil::ObjectFromJson<std::vector<TRow>>(*text);
        CheckTableAsLoaded(TableAddressText(), *text, jsonDataList);
      } catch (const JsonError& e) {
        engine::Log::Error("tables", "table '", TableAddressText(), "' is not a list of ", TRow::kTypeName,
                           " rows (", e.what(), "); using an empty table");
        jsonDataList.clear();
      }
    }
    isLoadSuccess = true;
    isOnLoad = false;
    OnConfigLoaded();
  }

 protected:
  void Awake() override { InitConfig(); }

  // Asks the loader for the table's text; a manager destroyed meanwhile hears nothing.
  void LoadJson() {
    engine::Ref<TManager> self(static_cast<TManager*>(this));
    AddressableManager::LoadAsset<engine::TextAsset>(TableAddressText(), [self](std::shared_ptr<engine::TextAsset> text) {
      if (TManager* m = self.Get()) m->OnJsonLoaded(text ? &text->Text() : nullptr);
    });
  }

  std::vector<TRow> jsonDataList;
  std::string jsonFileName = TableAddress::kReplacement;
};

}  // namespace game
