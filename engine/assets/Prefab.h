#pragma once
// Prefab and scene assets: parsed scene and prefab files, built into live objects by the
// loader (AssetLoader::Instantiate, AssetLoader::LoadScene). The file format is in FORMAT.md.
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

struct ObjectFileData;  // the parsed tree (engine/assets/ObjectFile.h)

class ObjectFileAsset : public Asset {
 public:
  ObjectFileAsset();
  ~ObjectFileAsset() override;

  // Objects the file describes, nested prefabs included.
  size_t ObjectCount() const;
  // Fixes the count and the nesting depth once the nested prefabs are linked.
  void Count();
  // The name of the first root object (a prefab has one root).
  std::string RootName() const;

  std::unique_ptr<ObjectFileData> data;
};

class Prefab : public ObjectFileAsset {};
class SceneAsset : public ObjectFileAsset {};

}  // namespace engine
