#pragma once
// Checks every asset file under a folder as the loader would load it (the runner's
// --check-assets). Each fault is one line "FILE: OBJECT/PATH: field: reason".
//
// A program with components of its own (a tool, a game of another kit user) links them, which
// registers them, and calls RunAssetCheck: its scenes are then checked against its components.
#include <cstdint>
#include <cstdio>
#include <functional>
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

struct AssetCheckOptions {
  std::string folder;                     // the assets folder
  uint64_t maxFileBytes = 64ull << 20;    // larger files are faults, never read
  std::string program = "asset check";    // names the summary line
  // Checks that span files (a table row against the scene it names), run after every file has
  // been checked on its own; they add to the faults.
  std::function<void(const std::string& folder, std::vector<AssetFault>& faults)> crossFileCheck;
};

// The whole check in an engine of its own (headless, a throw-away data folder): prints each
// fault to `out` and a summary line to `err`; 0 when the folder is clean, 1 otherwise.
int RunAssetCheck(const AssetCheckOptions& options, std::FILE* out = stdout, std::FILE* err = stderr);

// A further check run on every JSON text file that parses (a program's tables): it picks the
// addresses it knows and adds faults for them. A throw from it is a fault of that file.
using TextFileCheck = std::function<void(const std::string& address, const std::string& text, std::vector<AssetFault>& faults)>;
bool RegisterTextFileCheck(TextFileCheck check);

}  // namespace engine
