#pragma once
// Checks and builds scene and prefab files on the main thread.
//   Prepare: reads every component's fields into a detached instance of its type, so unknown
//            fields and wrong types are found before anything is built; lists nested prefabs
//            and asset addresses as dependencies.
//   Finish:  once those have loaded: nested prefab overrides and object paths must name
//            objects that exist, and named assets must be of the field's type.
//   Build:   makes the live objects; on any fault everything built is destroyed again.
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/ObjectFile.h"

namespace engine {

class AssetLoader;
class GameObject;
class Transform;

void PrepareObjectFile(ObjectFileAsset& file, AssetContext& context);
void FinishObjectFile(ObjectFileAsset& file, AssetContext& context);
// Builds the file's roots under `parent` (nullptr: roots of the active scene). False, with
// nothing left built, on a fault.
bool BuildObjectFile(const ObjectFileAsset& file, Transform* parent, AssetLoader& loader,
                     std::vector<GameObject*>& roots, std::vector<AssetFault>& faults);

// A readable name for a C++ type in messages: its registered name, else the demangled one.
std::string TypeDisplayName(const std::type_info& type);

}  // namespace engine
