// runner --check-assets [DIR]: every asset file under DIR, checked as the game would load it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "app/RunnerOptions.h"
#include "engine/assets/AssetChecker.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/BuildInfo.h"

int RunCheckAssets(const std::string& dir) {
  namespace fs = std::filesystem;
  std::string folder = dir.empty() ? std::string(engine::build::kAssetsDir) : dir;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::printf("%s: -: -: no such folder\n", folder.c_str());
    return 1;
  }
  // A throw-away data folder: checking assets must not touch the player's settings.
  fs::path data = fs::temp_directory_path() / ("runner-check-assets-" + std::to_string(::getpid()));
  fs::create_directories(data, ec);

  int faults = 0;
  {
    engine::EngineConfig config;
    config.assetsDir = folder;
    config.dataDir = data.string();
    config.seed = 1;
    engine::LogCapture quiet;  // the loader's own log lines would repeat the report
    engine::HeadlessHost host(config);
    auto& loader = host.GetEngine().System<engine::AssetLoader>();
    loader.SetMode(engine::AssetLoader::Mode::Inline);
    engine::AssetCheckReport report = engine::CheckAssetFolder(loader);
    for (const auto& f : report.faults) std::printf("%s\n", f.ToString().c_str());
    faults = static_cast<int>(report.faults.size());
    std::fprintf(stderr, "runner: checked %d asset file(s) in %s (%d skipped): %d fault(s)\n", report.filesChecked,
                 folder.c_str(), report.filesSkipped, faults);
  }
  fs::remove_all(data, ec);
  return faults == 0 ? 0 : 1;
}
