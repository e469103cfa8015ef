#pragma once
// Base of managers that are components: one scene object each, living for the whole run and
// surviving every scene replacement. Instance() adopts a T already in the loaded scenes (and
// removes duplicates found at that moment) or creates one on an object named after T. Which
// one is the instance is kept by the running engine: a new engine finds none.
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/Application.h"
#include "game/foundation/BaseComponent.h"
#include "game/foundation/TypeName.h"

namespace game {

template <class T>
class SingleBehaviour : public BaseComponent {
 public:
  static T& Instance() {
    engine::Engine& e = engine::Engine::Current();
    engine::Ref<T>& kept = e.Local<Kept>().instance;
    if (T* live = kept.Get()) return *live;
    // Recursive: T's Awake may itself ask for Instance() while the component is being added.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (T* live = kept.Get()) return *live;
    engine::SceneManager& scenes = e.Scenes();
    auto found = scenes.FindObjectsOfType<T>();
    if (found.empty()) {
      engine::GameObject* go = engine::GameObject::Create(SimpleTypeName<T>());
      // Moved to the persistent scene before the component wakes, so its Awake already sees
      // itself kept.
      if (engine::Application::IsPlaying()) engine::GameObject::DontDestroyOnLoad(go);
      T* created = go->AddComponent<T>();
      if (!kept.Get()) kept = created;
    } else {
      T* first = found.front();
      kept = first;
      if (engine::Application::IsPlaying()) engine::GameObject::DontDestroyOnLoad(&first->GetGameObject());
      for (size_t i = 1; i < found.size(); ++i) {
        T* extra = found[i];
        // A duplicate sharing the kept component's object loses only itself.
        if (&extra->GetGameObject() == &first->GetGameObject())
          engine::Object::Destroy(extra);
        else
          engine::Object::Destroy(&extra->GetGameObject());
      }
    }
    return *kept.Get();
  }

  // The live instance without creating one; null when there is none.
  static T* TryInstance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    const Kept* kept = e ? e->FindLocal<Kept>() : nullptr;
    return kept ? kept->instance.Get() : nullptr;
  }

 protected:
  SingleBehaviour() = default;

 private:
  struct Kept {
    engine::Ref<T> instance;
  };
  static inline std::recursive_mutex lock_;
};

}  // namespace game
