#include "app/bot/Automation.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/bot/StateDump.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/BuildInfo.h"
#include "engine/platform/FileUtil.h"

namespace {

// As early as our code runs: launch times are counted from here.
const std::chrono::steady_clock::time_point gLaunch = std::chrono::steady_clock::now();

// The wall clock of an automated run moves with its frames, so the calendar repeats too.
std::time_t gClockStart = 0;
int gClockFrame = 0;
constexpr int kFramesPerSecond = 60;
// Noon of 1 January 2026 (UTC): where the clock of a run given --seed starts, plus the seed's seconds.
constexpr std::time_t kSeededClockBase = 1767268800;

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
  std::time_t clock = o.seed != 0 ? kSeededClockBase + static_cast<std::time_t>(o.seed % 86400) : std::time(nullptr);
  uint32_t seed = o.seed;
  if (!o.replay.empty()) {
    Recording r;
    std::string error;
    if (!Recording::Load(o.replay, r, error)) {
      std::fprintf(stderr, "runner: cannot replay %s: %s\n", o.replay.c_str(), error.c_str());
      return false;
    }
    if (r.version != engine::build::kVersion) {
      std::fprintf(stderr,
                   "runner: cannot replay %s: it was recorded by version %s and this is version %s "
                   "(a replay repeats only on the build that recorded it)\n",
                   o.replay.c_str(), r.version.c_str(), engine::build::kVersion);
      return false;
    }
    replay_ = std::move(r);
    player_ = std::make_unique<RecordingPlayer>(*replay_);
    seed = replay_->seed;
    clock = replay_->clock;
  }
  if (seed == 0) {
    // A seed of its own, written down, so the run can be told apart and repeated.
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() % 4294967295ULL) | 1u;
  }
  config.seed = seed;
  gClockStart = clock;
  gClockFrame = 0;
  engine::Clock::SetSource([] { return gClockStart + gClockFrame / kFramesPerSecond; });
  record_.version = engine::build::kVersion;
  record_.seed = seed;
  record_.clock = clock;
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
  }
}

bool Automation::Done() const { return bot_ && bot_->Done(); }

bool Automation::AfterLastFrame(int frames, engine::Engine& engine) {
  bool ok = true;
  engine.GetInput().SetObserver({});
  if (!options_.dumpState.empty()) {
    if (!engine::WriteFileAtomic(options_.dumpState, StateDumpJson(engine))) {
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
    if (options_.levels > 0 && !bot_->Done()) {
      std::printf("bot: stopped at the frame limit after %zu of %d results\n", results.size(), options_.levels);
      status = 1;
    }
  }
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
  return status;
}
