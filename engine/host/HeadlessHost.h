#pragma once
// Drives the engine without a window: fixed frame delta, injected input, silent audio.
// Unit tests, automation and benchmarks run the game through this.
#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderBackend.h"

namespace engine {

class HeadlessHost {
 public:
  explicit HeadlessHost(EngineConfig config = {}, float frameDelta = 1.0f / 60.0f);
  ~HeadlessHost();

  Engine& GetEngine() { return engine_; }
  InputState& GetInput() { return engine_.GetInput(); }
  float FrameDelta() const { return frameDelta_; }
  void SetFrameDelta(float seconds) { frameDelta_ = seconds; }

  // One step by the fixed delta (FrameStep.h); false once the run should end.
  bool Step() { return engine_.Step(FrameInput{frameDelta_}); }
  void RunFrames(int frames);
  // Runs until the engine's run ends (Application::Quit, its step hook done, its step limit) or
  // `maxFrames` more frames (<= 0: no limit); returns the frames run.
  // Focus loss is delivered once before returning, as it would be before the process quits.
  int RunUntilQuit(int maxFrames = 0);
  // Runs frames until `done` holds or `maxFrames` pass; true when it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  // Sends focus loss once (the windowed host does this before quitting too).
  void NotifyQuit();

 private:
  Engine engine_;
  NullRenderBackend render_;
  float frameDelta_;
  bool quitNotified_ = false;
};

}  // namespace engine
