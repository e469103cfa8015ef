// The start-up scene. Until the game's own start-up lands, the runner opens the sample scene
// (assets/Sample/Sample.scene), which is also the example for developers learning the kit.
#include "app/RunnerOptions.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kStartScene = "Sample/Sample.scene";
}

void BootStartScene(engine::Engine& engine) {
  engine.System<engine::AssetLoader>().LoadScene(kStartScene, [](bool loaded) {
    if (loaded) engine::Log::Info("runner", "start scene ", kStartScene, " open");
  });
}
