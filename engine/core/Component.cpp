/*
 * Forwards name and transform to the owning game object, and takes a single component out of play
 * when its destruction is requested.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::GetName() const { return gameObject_->GetName(); }

void Component::OnDestroyRequested() {
  if (this == &gameObject_->GetTransform()) {
    Log::Error("core", "a transform cannot be destroyed on its own ('", gameObject_->GetName(),
               "'); destroy the game object");
    return;
  }
  if (auto* b = AsBehaviour()) {
    b->RunDestroyHooks(true);
    b->RunDestroyHooks(false);
  }
  // Comes after the hooks, because RunDestroyHooks returns at once for a dead behaviour; freeing
  // is left to the loop's queue.
  MarkDestroyed();
  if (Engine* e = Engine::TryCurrent()) e->Loop().QueueDestroyed(*this);
}

}  // namespace engine
