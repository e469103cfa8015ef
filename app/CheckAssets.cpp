// runner --check-assets [DIR]: every asset file under DIR, checked as the game would load it.
// The game's components and table checks are linked in, so they are known to the checker.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/RunnerOptions.h"
#include "engine/host/AssetCheckRun.h"
#include "engine/platform/BuildInfo.h"

int RunCheckAssets(const std::string& dir) {
  engine::AssetCheckOptions options;
  options.folder = dir.empty() ? std::string(engine::build::kAssetsDir) : dir;
  options.program = "runner";
  options.crossFileCheck = CheckContentAcrossFiles;
  // The size cap is a setting: RUNNER_MAX_ASSET_MB raises or lowers it for one run.
  if (const char* mb = std::getenv("RUNNER_MAX_ASSET_MB"); mb && *mb) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(mb, &end, 10);
    if (*mb < '0' || *mb > '9' || *end || v == 0 || v > (1ull << 20)) {
      std::fprintf(stderr, "runner: RUNNER_MAX_ASSET_MB must be a whole number of megabytes from 1 to 1048576\n");
      return 1;
    }
    options.maxFileBytes = v << 20;
  }
  return engine::RunAssetCheck(options);
}
