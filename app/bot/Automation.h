#pragma once
// What the runner does around its frames for --autoplay, --record, --replay and --dump-state:
// the bot's or the recording's touches before each frame, the recording of every frame's input,
// a fixed clock and seed so a run repeats, a fresh data folder, and the files written at the end.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RunnerOptions.h"
#include "app/bot/Bot.h"
#include "app/bot/Recording.h"
#include "app/bot/StateCheck.h"

namespace engine {
class Engine;
struct EngineConfig;
}  // namespace engine

class Automation {
 public:
  ~Automation();

  // Fills in the seed and data folder of `config`; false (message printed) when a file is bad.
  bool Prepare(const RunnerOptions& options, engine::EngineConfig& config);
  // Whether this run needs a fixed frame step (every automated run).
  bool Active() const { return active_; }
  // The frames to run: the recording's length on a replay, else the --frames limit (0: none).
  int FrameLimit() const;

  // Once the engine exists: starts watching its input for the recording.
  void Attach(engine::Engine& engine);
  // Before frame `frame`: the bot's or the recording's input; watches the input for the recording.
  void BeforeFrame(int frame, engine::Engine& engine);
  // After frame `frame`, with the CPU time it took (negative: not measured), for the run's figures.
  void AfterFrame(int frame, double cpuSeconds);
  // Once the run should stop by itself: the bot played its levels or made no progress, or a replay
  // parted from its recording.
  bool Done() const;
  // After the last frame, before tear-down: the dump and the recording. False when one failed.
  bool AfterLastFrame(int frames, engine::Engine& engine);
  // After tear-down: the summary, the temporary folder removed. The process's exit status part.
  int Finish(int frames);

 private:
  void Checkpoint(int frame, engine::Engine& engine);

  RunnerOptions options_;
  bool active_ = false;
  std::unique_ptr<Bot> bot_;
  std::optional<Recording> replay_;
  std::unique_ptr<RecordingPlayer> player_;
  Recording record_;
  int recordFrame_ = 0;
  std::string tempDir_;
  std::vector<double> levelFrameCpu_;
  bool startShownReported_ = false;
  StateCheck check_;
  size_t nextCheck_ = 0;
  int lastAgreed_ = -1;
  bool diverged_ = false;
};
