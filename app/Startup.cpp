#include "app/RunnerOptions.h"
#include "engine/core/Engine.h"

void BootStartScene(engine::Engine&) {}
