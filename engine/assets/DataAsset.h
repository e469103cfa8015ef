#pragma once
// Typed JSON data assets (.asset files): a data class lists its fields with the same visitor
// as components and registers by type name; the file names its type:
//
//   { "type": "GameConfigBean", "fields": { "mCoinValue": 5, "mRushSpeed": 30.5 } }
//
//   class GameConfigBean : public engine::DataAsset {
//     ENGINE_DATA_ASSET(GameConfigBean)
//     void Fields(engine::FieldVisitor& v) override { v("mCoinValue", mCoinValue); }
//     int mCoinValue = 1;
//   };
//   ENGINE_REGISTER_DATA_ASSET(GameConfigBean);   // in its .cpp
//
// Fields may name other assets by address (AssetRef); they cannot name scene objects.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

namespace engine {

class DataAsset : public Asset {
 public:
  virtual const char* TypeName() const = 0;
  virtual void Fields(FieldVisitor&) {}
};

class DataAssetTypes {
 public:
  struct Entry {
    std::string name;
    std::function<std::shared_ptr<DataAsset>()> make;
  };
  template <class T>
  static bool Register(const char* name) {
    return Add({name, [] { return std::make_shared<T>(); }});
  }
  static const Entry* Find(std::string_view name);
  static std::vector<std::string> Names();

 private:
  static bool Add(Entry e);
};

}  // namespace engine

#define ENGINE_DATA_ASSET(Type) \
 public:                        \
  const char* TypeName() const override { return #Type; }

#define ENGINE_REGISTER_DATA_ASSET(Type) \
  [[maybe_unused]] static const bool kRegisteredData_##Type = ::engine::DataAssetTypes::Register<Type>(#Type)
