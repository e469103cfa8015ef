#pragma once
// Scene and prefab files, parsed: a tree of object descriptions kept with the JSON they came
// from (component fields are read straight from it when the tree is built). See FORMAT.md.
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetFault.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/Prefab.h"

namespace engine {

class FieldTape;

struct FileComponent {
  const ComponentRegistry::Entry* type = nullptr;
  std::optional<bool> enabled;
  std::optional<JsonValue> fields;  // an object
  // The fields as the first build read them, played into later copies (main thread).
  mutable std::shared_ptr<FieldTape> tape;
};

// One object of a file, or (in `overrides`) a change to an object of a nested prefab.
struct FileObject {
  std::string path;  // for messages: names from the top of the file, e.g. "Road/Chunk1"
  std::optional<std::string> name;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<std::string> tag;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  std::optional<glm::vec3> scale;
  FileComponent transform;  // a Transform subclass (RectTransform) named among the components
  std::vector<FileComponent> components;
  std::vector<FileObject> children;
  std::string prefab;                // address of a nested prefab this object is an instance of
  std::vector<FileObject> overrides;  // for instances: changes to objects inside the prefab
  std::string target;                // for overrides: path from the instance root ("" = root)
};

// What the main-thread check found to verify once dependencies are in.
struct FileRefCheck {
  std::string path;
  bool wantsGameObject = false;
  const std::type_info* type = nullptr;
  bool (*accepts)(const Object&) = nullptr;
  AssetFault where;
};
struct FileAssetCheck {
  std::string address;
  const std::type_info* type;
  bool (*accepts)(const Asset&);
  AssetFault where;
};

struct ObjectFileData {
  std::unique_ptr<JsonDocument> document;  // component fields point into it
  std::vector<FileObject> roots;           // a prefab has exactly one
  // Nested prefabs by address, linked when the file finishes loading.
  std::unordered_map<std::string, std::shared_ptr<Prefab>> nested;
  std::vector<FileRefCheck> refChecks;
  std::vector<FileAssetCheck> assetChecks;
  // Set when the file finishes loading: objects it builds (nested prefabs included, saturating)
  // how deep its prefabs nest (0: none) and how deep its objects are (1: roots only).
  bool counted = false;
  size_t objectCount = 0;
  int nesting = 0;
  int depth = 0;
};

// Parses a scene (`{"objects": [...]}`) or prefab (`{"root": {...}}`) file; worker-thread safe.
void ParseObjectFile(const std::string& address, const std::string& text, bool prefab, ObjectFileData& out,
                     std::vector<AssetFault>& faults);

}  // namespace engine
