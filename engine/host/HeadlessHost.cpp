/*
 * Steps an engine by a fixed delta with a null render backend: for a number of frames, until the
 * run ends, or until a condition holds.
 */
#include "engine/host/HeadlessHost.h"

#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"

namespace engine {

HeadlessHost::HeadlessHost(EngineConfig config, float frameDelta)
    : engine_([&] {
        config.headless = true;
        return config;
      }()),
      frameDelta_(frameDelta) {
  engine_.System<RenderSystem>().SetBackend(&render_);
}

HeadlessHost::~HeadlessHost() {
  // Members die in reverse order, render_ before engine_, so the engine must let go of the backend
  // first.
  if (auto* rs = engine_.FindSystem<RenderSystem>()) rs->SetBackend(nullptr);
}

void HeadlessHost::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

int HeadlessHost::RunUntilQuit(int maxFrames) {
  int frames = 0;
  while (engine_.KeepStepping() && (maxFrames <= 0 || frames < maxFrames)) {
    Step();
    ++frames;
  }
  NotifyQuit();
  return frames;
}

// The condition is tested before each step and once after the last: a limit of 3 allows three
// steps and four tests.
bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

void HeadlessHost::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  // Said as quitting first: a listener that would hold the game for a comeback knows there is none.
  engine_.App().RequestQuit();
  engine_.DeliverApplicationFocus(false);
}

}  // namespace engine
