/*
 * Performs one complete asset check and turns it into an exit status. A path that is no folder
 * ends it early; otherwise a temporary engine is built on the folder, its loader checks the files,
 * and the faults are printed once that engine is gone. The size limit is shared state behind
 * AssetLimits::Current(), borrowed for the check and then put back.
 */
#include "engine/host/AssetCheckRun.h"

#include <filesystem>

#include <unistd.h>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

namespace engine {

int RunAssetCheck(const AssetCheckOptions& options, std::FILE* out, std::FILE* err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(options.folder, ec)) {
    std::fprintf(out, "%s\n", AssetFault{options.folder, {}, {}, "no such folder"}.ToString().c_str());
    return 1;
  }
  // A throw-away data folder: checking assets must not touch the player's settings.
  fs::path data = fs::temp_directory_path() / ("asset-check-" + std::to_string(::getpid()));
  fs::create_directories(data, ec);

  AssetLimits saved = AssetLimits::Current();
  AssetLimits::Current().maxFileBytes = options.maxFileBytes;
  // Declared outside the block because the host dies at the closing brace, before the limits are
  // restored and its data folder is deleted.
  AssetCheckReport report;
  {
    EngineConfig config;
    config.assetsDir = options.folder;
    config.dataDir = data.string();
    config.seed = 1;
    LogCapture quiet;  // the loader's own log lines would repeat the report
    HeadlessHost host(config);
    auto& loader = host.GetEngine().System<AssetLoader>();
    loader.SetMode(AssetLoader::Mode::Inline);
    report = CheckAssetFolder(loader);
  }
  AssetLimits::Current() = saved;
  fs::remove_all(data, ec);
  // Runs before the printing, so faults added here reach the list, the count and the exit status.
  if (options.crossFileCheck) options.crossFileCheck(options.folder, report.faults);

  for (const auto& f : report.faults) std::fprintf(out, "%s\n", f.ToString().c_str());
  std::fprintf(err, "%s: checked %d asset file(s) in %s (%d skipped): %zu fault(s)\n", options.program.c_str(), report.filesChecked,
               EscapeForTerminal(options.folder).c_str(), report.filesSkipped, report.faults.size());
  std::fflush(out);
  return report.faults.empty() ? 0 : 1;
}

}  // namespace engine
