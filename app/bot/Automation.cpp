#include "app/bot/Automation.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/StopSignals.h"
#include "app/bot/RunOrigin.h"
#include "app/bot/StateDump.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/LaunchPhases.h"

namespace {

// As early as our code runs: launch times are counted from here.
const std::chrono::steady_clock::time_point gLaunch = std::chrono::steady_clock::now();

// The wall clock of an automated run moves with its frames, so the calendar repeats too.
int64_t gClockStartMs = 0;
int gClockFrame = 0;
constexpr int kFramesPerSecond = 60;
// Noon of 1 January 2026 (UTC): where the clock of a run given --seed starts, plus the whole seed
// in seconds, so every seed starts at a moment of its own.
constexpr int64_t kSeededClockBase = 1767268800;

}  // namespace

Automation::~Automation() {
  if (active_) engine::Clock::SetSource({});
}

bool Automation::Prepare(const RunnerOptions& o, engine::EngineConfig& config) {
  options_ = o;
  active_ = o.autoplay || !o.record.empty() || !o.replay.empty();
  if (!active_) return true;
  // The game draws its own random numbers from the clock, so a run given a seed also starts its
  // clock at a moment of that seed's: the same command plays the same game, run after run.
  int64_t clockMs = o.seed != 0 ? (kSeededClockBase + static_cast<int64_t>(o.seed)) * 1000
                                 : engine::Clock::NowMilliseconds();
  uint32_t seed = o.seed;
  // Before the run touches it: the data folder it starts from is part of what a replay needs.
  const RecordingOrigin origin = ThisRunsOrigin(config.assetsDir, config.dataDir, o.width, o.height);
  if (!o.replay.empty()) {
    if (const char* script = std::getenv("RUNNER_INPUT_SCRIPT"); script && *script) {
      std::fprintf(stderr, "runner: cannot replay %s: RUNNER_INPUT_SCRIPT is set, and a replay plays only its "
                           "recording's input (unset it)\n", o.replay.c_str());
      return false;
    }
    Recording r;
    std::string error;
    if (!Recording::Load(o.replay, r, error)) {
      std::fprintf(stderr, "runner: cannot replay %s: %s\n", o.replay.c_str(), error.c_str());
      return false;
    }
    if (std::string differs = r.origin.DifferenceFrom(origin); !differs.empty()) {
      if (!o.allowOtherBuild) {
        std::fprintf(stderr,
                     "runner: cannot replay %s: it was made on another setup (%s); a replay repeats only on the "
                     "build, assets, data folder and window that made it. --allow-other-build plays it anyway "
                     "and stops at the first checkpoint that differs\n",
                     o.replay.c_str(), differs.c_str());
        return false;
      }
      engine::Log::Warning("runner", "replaying ", o.replay, " made on another setup (", differs,
                           "): its checkpoints say where this run parts from it");
    }
    replay_ = std::move(r);
    player_ = std::make_unique<RecordingPlayer>(*replay_);
    seed = replay_->seed;
    clockMs = replay_->clockMs;
  }
  if (seed == 0) {
    // A seed of its own, written down, so the run can be told apart and repeated.
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() % 4294967295ULL) | 1u;
  }
  config.seed = seed;
  gClockStartMs = clockMs;
  gClockFrame = 0;
  engine::Clock::SetSourceMilliseconds(
      [] { return gClockStartMs + int64_t{gClockFrame} * 1000 / kFramesPerSecond; });
  record_.origin = origin;
  record_.seed = seed;
  record_.clockMs = clockMs;
  if (o.autoplay) bot_ = std::make_unique<Bot>(o.levels);

  if (config.dataDir.empty()) {
    // A bot never touches a player's save.
    std::string pattern = (std::filesystem::temp_directory_path() / "runner-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "runner: cannot make a temporary data folder in %s\n",
                   std::filesystem::temp_directory_path().c_str());
      return false;
    }
    tempDir_ = pattern;
    config.dataDir = tempDir_;
  }
  engine::Log::Info("runner", "automated run: seed ", seed, ", data folder ", config.dataDir,
                    tempDir_.empty() ? "" : " (fresh, removed at the end)");
  return true;
}

int Automation::FrameLimit() const { return replay_ ? replay_->frames : options_.frames; }

void Automation::BeforeFrame(int frame, engine::Engine& engine) {
  if (!active_) return;
  gClockFrame = frame;
  Checkpoint(frame, engine);
  engine::InputState& input = engine.GetInput();
  recordFrame_ = frame;
  if (player_) player_->Apply(frame, input);
  if (bot_) bot_->BeforeFrame(frame, engine);
  // Input that arrives after this (a window's events) is applied at the next frame.
  recordFrame_ = frame + 1;
}

void Automation::Attach(engine::Engine& engine) {
  recordFrame_ = 0;
  // Loads finish on the frame they are asked on, as headless, not when a worker thread gets to them:
  // a window then plays a recording exactly as headless does.
  if (active_) engine.System<engine::AssetLoader>().SetMode(engine::AssetLoader::Mode::Inline);
  if (active_ && !options_.record.empty())
    engine.GetInput().SetObserver([this](const engine::InputState::Event& e) { record_.events.push_back({recordFrame_, e}); });
}

void Automation::AfterFrame(int frame, double cpuSeconds) {
  if (!bot_) return;
  if (bot_->InLevel() && cpuSeconds >= 0) levelFrameCpu_.push_back(cpuSeconds);
  if (!startShownReported_ && bot_->StartScreenFrame() >= 0) {
    startShownReported_ = true;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gLaunch).count();
    std::printf("bot: start screen shown %.1f ms after launch (frame %d)\n", ms, frame);
    engine::LaunchPhases::Report("start screen shown");
  }
}

// Before a frame's input, every few frames: the recording notes the state, a replay compares it.
void Automation::Checkpoint(int frame, engine::Engine& engine) {
  if (!options_.record.empty() && frame % StateCheck::kEveryFrames == 0)
    record_.checks.push_back({frame, check_.Take(engine)});
  if (!replay_ || diverged_) return;
  const auto& checks = replay_->checks;
  while (nextCheck_ < checks.size() && checks[nextCheck_].frame < frame) ++nextCheck_;
  if (nextCheck_ >= checks.size() || checks[nextCheck_].frame != frame) return;
  std::string differs = check_.Compare(engine, checks[nextCheck_].text);
  ++nextCheck_;
  if (differs.empty()) {
    lastAgreed_ = frame;
    return;
  }
  diverged_ = true;
  engine::Log::Error("replay", "the replay of ", options_.replay, " parts from its recording at frame ", frame,
                     lastAgreed_ >= 0 ? " (it agreed at frame " + std::to_string(lastAgreed_) + ")" : std::string(),
                     ": ", differs);
}

bool Automation::Done() const { return diverged_ || (bot_ && (bot_->Done() || bot_->Stalled())); }

bool Automation::AfterLastFrame(int frames, engine::Engine& engine) {
  bool ok = true;
  engine.GetInput().SetObserver({});
  if (!options_.dumpState.empty()) {
    std::string stopped;
    if (StopSignal()) stopped = std::string("stopped by ") + StopSignalName(StopSignal()) + " at frame " + std::to_string(frames);
    if (!engine::WriteFileAtomic(options_.dumpState, StateDumpJson(engine, stopped))) {
      engine::Log::Error("runner", "cannot write the state dump ", options_.dumpState);
      ok = false;
    }
  }
  if (active_ && !options_.record.empty()) {
    record_.frames = frames;
    // Events seen after the last frame never played: they are not part of the run.
    std::erase_if(record_.events, [&](const RecordedEvent& e) { return e.frame >= frames; });
    std::string error;
    if (!record_.Save(options_.record, error)) {
      engine::Log::Error("runner", "cannot write the recording ", options_.record, ": ", error);
      ok = false;
    } else {
      engine::Log::Info("runner", "recording of ", frames, " frames written to ", options_.record);
    }
  }
  return ok;
}

int Automation::Finish(int frames) {
  int status = 0;
  if (bot_) {
    const auto& results = bot_->Results();
    int finished = 0;
    for (const auto& r : results) finished += r.finished ? 1 : 0;
    std::printf("bot: %zu result(s), %d finished, %zu failed, %d frames\n", results.size(), finished,
                results.size() - finished, frames);
    if (!levelFrameCpu_.empty()) {
      std::vector<double> t = levelFrameCpu_;
      std::sort(t.begin(), t.end());
      double sum = 0;
      for (double v : t) sum += v;
      const size_t p99 = std::min(t.size() - 1, static_cast<size_t>(static_cast<double>(t.size()) * 0.99));
      std::printf("bot: CPU time per frame in levels: mean %.1f us, p99 %.1f us, max %.1f us over %zu frames\n",
                  1e6 * sum / static_cast<double>(t.size()), 1e6 * t[p99], 1e6 * t.back(), t.size());
    }
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
      std::printf("bot: peak resident memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    const int failed = static_cast<int>(results.size()) - finished;
    if (failed > 0 && !options_.allowFailures) {
      std::printf("bot: %d level(s) failed (--allow-failures accepts that)\n", failed);
      status = 1;
    }
    if (bot_->Stalled()) {
      status = 1;
    } else if (options_.levels > 0 && !bot_->Done()) {
      std::printf("bot: stopped at the frame limit after %zu of %d results\n", results.size(), options_.levels);
      status = 1;
    }
  }
  if (diverged_) status = 1;
  if (active_ && StopSignal()) {
    // Cut short from outside: whatever it checked, the run did not get to its end.
    std::printf("runner: stopped by %s after %d frames, before the run ended\n", StopSignalName(StopSignal()), frames);
    status = 1;
  }
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
  return status;
}
