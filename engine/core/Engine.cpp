/*
 * Builds the one running engine, publishes its parts as the current ones, and takes everything
 * down again in a fixed order. Systems live in one sorted list, from which the lists per phase are
 * rebuilt when marked stale. Activations deferred while suspended are replayed in batches, and
 * locals are dropped one by one. Much of the code expects to be re-entered, because hooks and
 * destructors may call back into the engine.
 */
#include "engine/core/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
  // From here static access reaches this engine's parts. The destructor clears these pointers in
  // reverse.
  Time::SetCurrent(&time_);
  InputState::SetCurrent(input_.get());
  ApplicationState::SetCurrent(app_.get());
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
  // The configured folder wins, then the environment variable if it is not empty, then the path
  // built in.
  if (config_.assetsDir.empty()) {
    const char* env = std::getenv("RUNNER_ASSETS_DIR");
    config_.assetsDir = env && *env ? env : build::kAssetsDir;
  }
  // These defaults stay in force when the assets folder has no ProjectSettings.json.
  Layers::ResetToDefaults();
  if (std::filesystem::exists(config_.assetsDir + "/ProjectSettings.json"))
    Layers::LoadProjectSettings(config_.assetsDir + "/ProjectSettings.json");
  // A folder another process plays in is neither read for settings nor written.
  if (app_->LockDataDir()) settings_->Open(app_->DataDir());
  SettingsStore::SetCurrent(settings_.get());
  uint32_t seed = config_.seed;
  // A configured seed of 0 asks for one from the clock. Setting the lowest bit keeps that seed
  // from being 0 itself.
  if (seed == 0)
    seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() | 1u);
  Random::InitState(seed);
}

Engine::~Engine() {
  scenes_->DestroyAll();
  loop_.FlushDestroyed();
  routines_.Clear();
  // The game's locals sit above the engine's systems: they go first, while systems still run.
  DropLocals();
  // Destructors of locals may have destroyed more objects; freeing those now keeps them out of the
  // leak report.
  loop_.FlushDestroyed();
  // Whatever lives now outlived the scenes it was destroyed with: say it before the scene
  // teardown frees it without hooks.
  ReportLeaks();
  // The phase lists point into systems_, so they are emptied before any system dies. Popping from
  // the back then destroys systems in reverse order.
  for (auto& list : phases_) list.clear();
  while (!joining_.empty()) joining_.pop_back();
  while (!systems_.empty()) systems_.pop_back();
  systemSlots_.clear();
  scenes_.reset();
  SettingsStore::SetCurrent(nullptr);
  ApplicationState::SetCurrent(nullptr);
  InputState::SetCurrent(nullptr);
  Time::SetCurrent(nullptr);
  // Cleared last: behaviours freed with the scenes still look up the engine to leave its frame
  // lists.
  current_ = nullptr;
}

namespace {
Engine::LeakHandler& LeakHandlerSlot() {
  static Engine::LeakHandler handler;
  return handler;
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw type name when demangling fails. The returned buffer comes from malloc,
  // hence the free below.
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}
}  // namespace

// The handler belongs to the process, not to one engine. The previous one is returned so the
// caller can put it back.
Engine::LeakHandler Engine::SetLeakHandler(LeakHandler handler) {
  return std::exchange(LeakHandlerSlot(), std::move(handler));
}

// Walks up the parents to build a path such as "Level/Enemy"; a component adds its type, as in
// "Level/Enemy:VirtualCamera". Unregistered components show their C++ type name.
std::string Engine::DescribeObject(const Object& object) {
  auto pathOf = [](const GameObject& go) {
    std::string path = go.GetName();
    for (const Transform* t = go.GetTransform().Parent(); t; t = t->Parent())
      path = t->GetGameObject().GetName() + "/" + path;
    return path;
  };
  if (const auto* go = dynamic_cast<const GameObject*>(&object)) return pathOf(*go);
  if (const auto* c = dynamic_cast<const Component*>(&object)) {
    const char* registered = const_cast<Component*>(c)->TypeName();
    return pathOf(c->GetGameObject()) + ":" + (*registered ? std::string(registered) : Demangled(typeid(*c)));
  }
  return Demangled(typeid(object));
}

void Engine::ReportLeaks() {
  std::vector<Object*> live = objects_.LiveObjects();
  if (live.empty()) return;
  std::vector<std::string> paths;
  paths.reserve(live.size());
  // A transform cannot be destroyed apart from its game object, so listing it would only repeat
  // that object.
  for (Object* o : live)
    if (!dynamic_cast<Transform*>(o)) paths.push_back(DescribeObject(*o));
  Log::Warning("Engine", "shut down with ", paths.size(), " object(s) alive:");
  for (const std::string& p : paths) Log::Warning("Engine", "  leaked ", p);
  if (LeakHandlerSlot()) LeakHandlerSlot()(paths);
}

// Numbers are never reused and are shared by successive engines; the counter is atomic, so threads
// may ask at the same time.
size_t Engine::NewLocalSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void Engine::DropLocalSlot(size_t slot) {
  if (slot >= localSlots_.size() || !localSlots_[slot]) return;
  // The slot and the entry are cleared before drop runs, so a destructor that looks up locals
  // finds this one gone and may change the list freely.
  localSlots_[slot] = nullptr;
  auto it = std::find_if(locals_.begin(), locals_.end(), [slot](const LocalEntry& e) { return e.slot == slot; });
  if (it == locals_.end()) return;
  LocalEntry entry = *it;
  locals_.erase(it);
  entry.drop(entry.object);
}

void Engine::DropLocals() {
  // A local's destructor may reach for another (or make one): take them one at a time.
  while (!locals_.empty()) {
    LocalEntry entry = locals_.back();
    locals_.pop_back();
    localSlots_[entry.slot] = nullptr;
    entry.drop(entry.object);
  }
}

size_t Engine::NewSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void Engine::JoinSystems() {
  for (auto& s : joining_) systems_.push_back(std::move(s));
  joining_.clear();
  // A stable sort keeps systems of equal Order in the order they joined. Every phase is then
  // marked stale, since its list copies this order.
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
    // An empty phase loses its bit in walkPhases_.
    if (phases_[p].empty()) walkPhases_ &= static_cast<uint8_t>(~EngineSystem::Bit(phase));
  }
  stalePhases_ = 0;
}

void EngineSystem::Leave(SystemPhase p) {
  hooks_ &= static_cast<uint8_t>(~Bit(p));
  // A system without an engine changes only its own bits; there is no list to refresh yet.
  if (engine_) engine_->MarkStale(Bit(p));
}

void EngineSystem::SetAwake(SystemPhase p, bool awake) {
  awake_ = static_cast<uint8_t>(awake ? awake_ | Bit(p) : awake_ & ~Bit(p));
  if (engine_) engine_->MarkStale(Bit(p));
}

// Held as a Ref, so an object destroyed before activation resumes is skipped. An object may be
// queued twice: Sync does nothing once the state matches.
void Engine::DeferActivation(GameObject& go) { deferred_.emplace_back(&go); }

void Engine::ResumeActivation() {
  assert(activationSuspended_ > 0);
  // Suspensions nest: after two of them the first resume only counts down, and the second runs the
  // queue.
  if (--activationSuspended_ > 0) return;
  // Objects were deferred in build order, parents before children.
  while (!deferred_.empty()) {
    std::vector<Ref<GameObject>> batch;
    // Hooks run below may defer more objects. They land in the emptied queue and form the next
    // batch, while this one stays unchanged.
    batch.swap(deferred_);
    for (auto& ref : batch)
      if (GameObject* go = ref.Get()) go->SyncLifecycle();
  }
}

void Engine::DeliverApplicationFocus(bool focused) {
  app_->focused = focused;
  // Receivers are gathered first, as Refs, because a handler may destroy objects or load scenes
  // while the others still wait.
  std::vector<Ref<Behaviour>> targets;
  for (Scene* s : scenes_->LoadedScenes())
    for (const auto& root : s->Roots())
      for (Behaviour* b : root->GetComponentsInChildren<Behaviour>(false)) targets.emplace_back(b);
  for (auto& ref : targets)
    if (Behaviour* b = ref.Get()) b->SendApplicationFocus(focused);
  // Saved after the handlers, so settings they change on losing focus are included.
  if (!focused) settings_->Save();
}

}  // namespace engine
