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
  auto pending = std::move(pending_);
  Engine& engine = Engine::Current();
  for (auto& s : engine.Systems()) s->OnBeforeSceneReplace();

  GameObject::DestroyTrees(active_->RootObjects());
  flushDestroyed();

  active_ = std::make_unique<Scene>(pending->name, false);
  if (pending->build) {
    ActivationScope scope;
    pending->build(*active_);
  }
  Log::Debug("core", "scene '", active_->Name(), "' loaded with ", active_->ObjectCount(), " objects");
  for (auto& s : engine.Systems()) s->OnSceneReplaced(*active_);
  SceneLoaded.Emit(*active_);
  return true;
}

void SceneManager::DestroyAll() {
  for (Scene* s : LoadedScenes()) GameObject::DestroyTrees(s->RootObjects());
}

}  // namespace engine
