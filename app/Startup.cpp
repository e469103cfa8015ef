// The start-up scene: the game's own (a Launcher that boots the managers and opens the first
// level), or any scene named with --scene (the sample scene, a level, a designer's test scene).
#include "app/RunnerOptions.h"
#include "app/StopSignals.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace {
std::string& StartScene() {
  static std::string scene = kDefaultStartScene;
  return scene;
}
}  // namespace

void SetStartScene(const std::string& address) { StartScene() = address.empty() ? kDefaultStartScene : address; }

void BootStartScene(engine::Engine& engine) {
  WatchStopSignals(engine);
  if (engine.App().DataDirInUse()) {
    // Two games writing one record: the last writer would win silently.
    engine::Log::Error("runner", "data folder '", engine.App().DataDir(),
                       "' is in use by another runner; close that one first, or pass --data-dir with another folder");
    engine.App().RequestQuit();
    return;
  }
  const std::string scene = StartScene();
  engine.System<engine::AssetLoader>().LoadScene(scene, [scene](bool loaded) {
    if (loaded)
      engine::Log::Info("runner", "start scene ", scene, " open");
    else
      engine::Log::Error("runner", "start scene ", scene, " could not be opened (see the line above)");
  });
}
