#pragma once
// The asset check as a program runs it (the runner's --check-assets, a tool's own): every file
// under a folder checked in an engine of its own, headless, with a throw-away data folder.
//
// A program with components of its own (a tool, a game of another kit user) links them, which
// registers them, and calls RunAssetCheck: its scenes are then checked against its components.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetChecker.h"

namespace engine {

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

}  // namespace engine
