/*
 * Replaces the active scene in two stages. RequestReplace only stores a name and builder;
 * ApplyPendingReplace later tears down the old scene, builds the new one and tells the systems,
 * then the SceneLoaded listeners. The persistent scene is left alone by this and emptied only by
 * DestroyAll.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled", false)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", true)) {}

SceneManager::~SceneManager() = default;

std::vector<Scene*> SceneManager::LoadedScenes() { return {active_.get(), persistent_.get()}; }

void SceneManager::RequestReplace(std::string name, Builder build) {
  pending_ = std::make_unique<Pending>(Pending{std::move(name), std::move(build)});
}

bool SceneManager::ApplyPendingReplace(const std::function<void()>& flushDestroyed) {
  if (!pending_) return false;
  // Taken out first, so a request made by a hook or the builder lands in pending_ and waits for
  // the next call.
  auto pending = std::move(pending_);
  Engine& engine = Engine::Current();
  engine.ForEachSystem([](EngineSystem& s) { s.OnBeforeSceneReplace(); });

  DestroyRoots(*active_);
  // Must come before active_ is reassigned, which deletes the old Scene and the roots it still
  // owns.
  flushDestroyed();

  active_ = std::make_unique<Scene>(pending->name, false);
  if (pending->build) {
    ActivationScope scope;
    pending->build(*active_);
  }
  Log::Debug("core", "scene '", active_->Name(), "' loaded with ", active_->ObjectCount(), " objects");
  engine.ForEachSystem([this](EngineSystem& s) { s.OnSceneReplaced(*active_); });
  SceneLoaded.Emit(*active_);
  return true;
}

void SceneManager::DestroyRoots(Scene& scene) {
  // Roots made by the hooks of a dying scene belong to it and die with it, in rounds as in
  // DestroyTrees (the same cap, the same last resort).
  constexpr int kMaxRounds = 64;
  for (int round = 0;; ++round) {
    std::vector<GameObject*> roots = scene.RootObjects();
    if (roots.empty()) return;
    // Rounds 0 to 63 destroy normally; roots still alive after those 64 are condemned, so the loop
    // always ends.
    if (round == kMaxRounds) {
      Log::Error("core", "objects keep being made in OnDisable/OnDestroy while scene '", scene.Name(),
                 "' is destroyed; ", roots.size(), " roots die without their hooks");
      GameObject::Condemn(roots, false);
      return;
    }
    GameObject::DestroyTrees(roots);
  }
}

void SceneManager::DestroyAll() {
  for (Scene* s : LoadedScenes()) DestroyRoots(*s);
}

}  // namespace engine
