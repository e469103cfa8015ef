// A recording replayed as `runner --replay` plays one: the input is the recording's text, read
// by the same loader, then played in a fresh headless game (the same automation, checkpoints
// compared, state dumped) for at most RUNNER_FUZZ_PLAY_FRAMES frames of it. Recordings of another
// build are played anyway, as --allow-other-build does, so the fuzzer gets past the header.
#include <algorithm>
#include <filesystem>

#include "FuzzSupport.h"
#include "app/RunnerOptions.h"
#include "app/bot/Automation.h"

void BootStartScene(engine::Engine& engine);  // app/Startup.cpp

namespace {

class ReplayHook final : public engine::StepHook {
 public:
  explicit ReplayHook(Automation& automation) : automation_(automation) {}
  void BeforeFrame(int frame, engine::Engine& engine) override { automation_.BeforeFrame(frame, engine); }
  void AfterFrame(int frame, double cpuSeconds) override { automation_.AfterFrame(frame, cpuSeconds); }
  bool Done() const override { return automation_.Done(); }

 private:
  Automation& automation_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  namespace fs = std::filesystem;
  static const std::string dir = fuzz::ScratchDir("replay");
  const std::string recording = dir + "/input.recording", dataDir = dir + "/data", dump = dir + "/state.json";
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  fuzz::WriteFile(recording, data, size);

  RunnerOptions o;
  o.headless = true;
  o.replay = recording;
  o.allowOtherBuild = true;
  o.dataDir = dataDir;
  o.dumpState = dump;
  engine::EngineConfig config;
  config.assetsDir = engine::build::kAssetsDir;
  config.dataDir = dataDir;
  config.screenWidth = o.width;
  config.screenHeight = o.height;
  config.maxAspect = kGameMaxAspect;
  Automation automation;
  if (!automation.Prepare(o, config)) return 0;
  int frames = 0;
  {
    engine::HeadlessHost host(config);
    engine::Engine& engine = host.GetEngine();
    automation.Attach(engine);
    BootStartScene(engine);
    ReplayHook hook(automation);
    engine.SetStepHook(&hook);
    engine.SetStepLimit(std::clamp(automation.FrameLimit(), 1, RUNNER_FUZZ_PLAY_FRAMES));
    while (engine.KeepStepping()) host.Step();
    frames = engine.StepsRun();
    engine.SetStepHook(nullptr);
    automation.AfterLastFrame(frames, engine);
    host.NotifyQuit();
  }
  automation.Finish(frames);
  return 0;
}
