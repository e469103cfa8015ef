// The start-up scene. Until the game's own start-up lands, the runner opens the sample scene,
// which is also the example for developers learning the kit.
#include "app/RunnerOptions.h"
#include "app/sample/SampleSceneBuilder.h"
#include "engine/core/Engine.h"

void BootStartScene(engine::Engine&) { BuildSampleScene(); }
