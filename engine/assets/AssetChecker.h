#pragma once
// Checks every asset file under a folder as the loader would load it (the runner's
// --check-assets). Each fault is one line "FILE: OBJECT/PATH: field: reason". The whole check in an
// engine of its own, printed, is RunAssetCheck (engine/host/AssetCheckRun.h): a host is above the
// assets layer.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetFault.h"

namespace engine {

class Asset;
class AssetLoader;

struct AssetCheckReport {
  int filesChecked = 0;
  int filesSkipped = 0;  // no asset kind reads them
  std::vector<AssetFault> faults;
};

// Uses `loader`, whose catalog root must be the folder to check.
AssetCheckReport CheckAssetFolder(AssetLoader& loader);

// A further check run on every JSON text file that parses (a program's tables): it picks the
// addresses it knows and adds faults for them. A throw from it is a fault of that file.
using TextFileCheck = std::function<void(const std::string& address, const std::string& text, std::vector<AssetFault>& faults)>;
bool RegisterTextFileCheck(TextFileCheck check);

// A further check run on every asset file that loads (a program's data assets held to the ranges
// it checks them to when it loads them), as TextFileCheck.
using LoadedAssetCheck = std::function<void(const std::string& address, const Asset& asset, std::vector<AssetFault>& faults)>;
bool RegisterLoadedAssetCheck(LoadedAssetCheck check);

}  // namespace engine
