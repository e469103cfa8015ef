#pragma once
// The active scene, the persistent scene and scene replacement. A replacement asked for during
// a frame happens at that frame's end: everything not kept is destroyed (OnDisable for the whole
// scene, then OnDestroy, both depth-first in sibling order), then the new scene is built.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

namespace engine {

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  // The active scene first, then the persistent one.
  std::vector<Scene*> LoadedScenes();

  using Builder = std::function<void(Scene&)>;
  // Replaces the active scene at the end of this frame; `build` fills the new scene (its objects
  // wake once it returns). A later request in the same frame wins.
  void RequestReplace(std::string name, Builder build);
  bool HasPendingReplace() const { return pending_ != nullptr; }

  // Raised after a replacement has built the new scene.
  OwnedSignal<SceneManager, Scene&> SceneLoaded;

  // Live components of T on objects active in hierarchy (or all, with includeInactive), in the
  // loaded scenes, depth-first.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : LoadedScenes())
      for (const auto& root : s->Roots()) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
      }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : LoadedScenes())
      for (const auto& root : s->Roots())
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Destroys every object of every scene (engine shutdown).
  void DestroyAll();

 private:
  friend class FrameLoop;
  // Runs a pending replacement; returns true when one ran.
  bool ApplyPendingReplace(const std::function<void()>& flushDestroyed);
  // Destroys every root of `scene`, and the roots its hooks make meanwhile.
  static void DestroyRoots(Scene& scene);

  struct Pending {
    std::string name;
    Builder build;
  };
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Pending> pending_;
};

}  // namespace engine
