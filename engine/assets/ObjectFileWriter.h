#pragma once
// Writes a live object tree in the prefab file format (tools: level builders, saving a tree
// made in code). References inside the tree become paths; references outside it are dropped
// (written as null), as are components of unregistered types.
#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// {"root": {...}}, ready for dump(2) into a .prefab file.
nlohmann::ordered_json WritePrefabJson(const GameObject& root);

}  // namespace engine
