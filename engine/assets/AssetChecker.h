#pragma once
// Checks every asset file under a folder as the loader would load it (the runner's
// --check-assets). Each fault is one line "FILE: OBJECT/PATH: field: reason".
#include <string>
#include <vector>

#include "engine/assets/AssetFault.h"

namespace engine {

class AssetLoader;

struct AssetCheckReport {
  int filesChecked = 0;
  int filesSkipped = 0;  // no asset kind reads them
  std::vector<AssetFault> faults;
};

// Uses `loader`, whose catalog root must be the folder to check.
AssetCheckReport CheckAssetFolder(AssetLoader& loader);

}  // namespace engine
