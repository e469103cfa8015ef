#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/platform/BuildInfo.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      loop_(*this),
      input_(std::make_unique<InputState>()),
      app_(std::make_unique<ApplicationState>()),
      settings_(std::make_unique<SettingsStore>()),
      scenes_(std::make_unique<SceneManager>()) {
  assert(current_ == nullptr && "one engine at a time");
  current_ = this;
  app_->headless = config_.headless;
  app_->windowWidth = config_.screenWidth;
  app_->windowHeight = config_.screenHeight;
  app_->maxAspect = std::max(config_.maxAspect, 0.0f);
  app_->viewport = FitGameViewport(app_->windowWidth, app_->windowHeight, app_->maxAspect);
  app_->screenWidth = app_->viewport.width;
  app_->screenHeight = app_->viewport.height;
  app_->windowInsets = config_.safeArea;
  app_->dpi = config_.dpi;
  app_->ResolveDataDir(config_.dataDir);
  if (config_.assetsDir.empty()) {
    const char* env = std::getenv("RUNNER_ASSETS_DIR");
    config_.assetsDir = env && *env ? env : build::kAssetsDir;
  }
  Layers::ResetToDefaults();
  if (std::filesystem::exists(config_.assetsDir + "/ProjectSettings.json"))
    Layers::LoadProjectSettings(config_.assetsDir + "/ProjectSettings.json");
  settings_->Open(app_->DataDir());
  uint32_t seed = config_.seed;
  if (seed == 0)
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() | 1u);
  Random::InitState(seed);
}

Engine::~Engine() {
  scenes_->DestroyAll();
  loop_.FlushDestroyed();
  routines_.Clear();
  for (auto& list : phases_) list.clear();
  while (!joining_.empty()) joining_.pop_back();
  while (!systems_.empty()) systems_.pop_back();
  systemSlots_.clear();
  scenes_.reset();
  current_ = nullptr;
}

size_t Engine::NewSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void Engine::JoinSystems() {
  for (auto& s : joining_) systems_.push_back(std::move(s));
  joining_.clear();
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
  MarkStale(0xff);
}

void Engine::RebuildPhases() {
  for (int p = 0; p < kSystemPhaseCount; ++p) {
    const auto phase = static_cast<SystemPhase>(p);
    if (!(stalePhases_ & EngineSystem::Bit(phase))) continue;
    phases_[p].clear();
    for (const auto& s : systems_)
      if (s->InPhase(phase)) phases_[p].push_back(s.get());
    if (phases_[p].empty()) walkPhases_ &= static_cast<uint8_t>(~EngineSystem::Bit(phase));
  }
  stalePhases_ = 0;
}

void EngineSystem::Leave(SystemPhase p) {
  hooks_ &= static_cast<uint8_t>(~Bit(p));
  if (engine_) engine_->MarkStale(Bit(p));
}

void EngineSystem::SetAwake(SystemPhase p, bool awake) {
  awake_ = static_cast<uint8_t>(awake ? awake_ | Bit(p) : awake_ & ~Bit(p));
  if (engine_) engine_->MarkStale(Bit(p));
}

void Engine::DeferActivation(GameObject& go) { deferred_.emplace_back(&go); }

void Engine::ResumeActivation() {
  assert(activationSuspended_ > 0);
  if (--activationSuspended_ > 0) return;
  // Objects were deferred in build order, parents before children.
  while (!deferred_.empty()) {
    std::vector<Ref<GameObject>> batch;
    batch.swap(deferred_);
    for (auto& ref : batch)
      if (GameObject* go = ref.Get()) go->SyncLifecycle();
  }
}

void Engine::DeliverApplicationFocus(bool focused) {
  app_->focused = focused;
  std::vector<Ref<Behaviour>> targets;
  for (Scene* s : scenes_->LoadedScenes())
    for (const auto& root : s->Roots())
      for (Behaviour* b : root->GetComponentsInChildren<Behaviour>(false)) targets.emplace_back(b);
  for (auto& ref : targets)
    if (Behaviour* b = ref.Get()) b->SendApplicationFocus(focused);
  if (!focused) settings_->Save();
}

}  // namespace engine
