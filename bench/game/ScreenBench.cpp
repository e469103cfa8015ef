// Opening each screen the way the game does: the first open reads and parses its file, builds the
// object tree, links its widgets and opens it (the figure runs from OpenUI until the screen is
// there, frames stepped meanwhile); a re-open shows the hidden screen again. Every first open
// is made in a freshly booted engine, so nothing of the file is cached yet.
#include <benchmark/benchmark.h>

#include <string>
#include <filesystem>
#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/DataManager.h"
#include "game/foundation/EnumUtil.h"
#include "game/ui/framework/UIManager.h"

namespace {

using game::UIType;

struct Managers {
  std::string dir;
  std::unique_ptr<engine::HeadlessHost> host;

  Managers() {
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "screen-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    engine::EngineConfig config;
    config.dataDir = dir;
    config.seed = 5;
    host = std::make_unique<engine::HeadlessHost>(config, 1.0f / 60.0f);
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    game::DataManager::InitManagers();
    host->RunUntil([] { return game::UserInfoManager::Instance().isInit && game::HeroInfoManager::Instance().isLoadSuccess; },
                   600);
    // The overlays the start-up opens, as the other screens find them there.
    for (UIType t : {UIType::GameCoinFly, UIType::ToastUI}) {
      if (t != Measured()) game::UIManager::Instance().OpenUI(t);
    }
    host->RunUntil([] { return !engine::Engine::Current().System<engine::AssetLoader>().Busy(); }, 600);
  }
  ~Managers() {
    engine::Time::SetTimeScale(1);
    host.reset();
    std::filesystem::remove_all(dir);
  }
  static UIType& Measured() {
    static UIType t = UIType::Gaming;
    return t;
  }
  // Opens `type` and steps frames until its screen exists; false if it never came.
  bool OpenAndWait(UIType type) {
    game::UIManager& ui = game::UIManager::Instance();
    ui.OpenUI(type);
    game::UICache* cache = ui.GetCache(type);
    for (int i = 0; i < 10000 && !cache->UI(); ++i) host->Step();
    return cache->UI() != nullptr;
  }
};

void BM_OpenScreen(benchmark::State& state, UIType type, bool reopen) {
  Managers::Measured() = type;
  if (reopen) {
    Managers m;
    if (!m.OpenAndWait(type)) {
      state.SkipWithError("screen did not open");
      return;
    }
    game::UIManager& ui = game::UIManager::Instance();
    for (auto _ : state) {
      ui.CloseUI(type);
      ui.OpenUI(type);
    }
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Managers>();
    state.ResumeTiming();
    bool ok = m->OpenAndWait(type);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("screen did not open");
      return;
    }
  }
}

// BM_OpenScreen/<type> (first open) and BM_OpenScreen/<type>/reopen for every screen type.
const bool kRegistered = [] {
  for (UIType t : game::EnumUtil::Values<UIType>()) {
    std::string name = "BM_OpenScreen/" + game::EnumUtil::GetName(t);
    benchmark::RegisterBenchmark(name.c_str(), BM_OpenScreen, t, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/reopen").c_str(), BM_OpenScreen, t, true)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
