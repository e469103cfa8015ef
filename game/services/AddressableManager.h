#pragma once
// The game's front over the engine's asset loader: every operation starts one asynchronous
// request and hands its result to a plain callback on the main thread. A missing callback is
// fine. A failed load calls back with nothing (the loader has logged the address and the fault);
// failed instantiations of a component type do not call back at all. Every operation also takes
// an owner (the requesting object, as a signal connection does): once the owner is destroyed its
// callback is dropped and nothing is built for it, so a callback may use the owner freely.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Signal.h"
#include "game/foundation/TypeName.h"

namespace engine {
class Image;
class Sprite;
class Texture;
}  // namespace engine

namespace game {

// How the keys of LoadAssets combine. Keys are addresses: UseFirst loads the first key only,
// Union every key once, Intersection an address only when every key names it.
enum class MergeMode { None, UseFirst, Union, Intersection };

class AddressableManager {
 public:
  // Raised after every LoadScene, loaded or not (true when the new scene is in). The UI manager
  // listens to put its canvas back in screen-space-camera mode over the new scene's camera.
  static inline engine::OwnedSignal<AddressableManager, bool> OnSceneLoaded;

  static engine::AssetLoader& Loader() { return engine::Engine::Current().System<engine::AssetLoader>(); }

  template <class T>
  static void LoadAsset(const std::string& address, std::function<void(std::shared_ptr<T>)> callback = {}) {
    Loader().Load<T>(address, std::move(callback));
  }
  template <class T>
  static void LoadAsset(const std::string& address, engine::Object* owner,
                        std::function<void(std::shared_ptr<T>)> callback) {
    Loader().Load<T>(address, owner, std::move(callback));
  }

  // `perAsset` hears each asset as it arrives; `callback` gets the loaded ones, in key order.
  template <class T>
  static void LoadAssets(const std::vector<std::string>& keys, std::function<void(std::shared_ptr<T>)> perAsset,
                         MergeMode mode, std::function<void(std::vector<std::shared_ptr<T>>)> callback = {}) {
    LoadAssetsFor<T>(keys, nullptr, false, std::move(perAsset), mode, std::move(callback));
  }
  template <class T>
  static void LoadAssets(const std::vector<std::string>& keys, engine::Object* owner,
                         std::function<void(std::shared_ptr<T>)> perAsset, MergeMode mode,
                         std::function<void(std::vector<std::shared_ptr<T>>)> callback) {
    LoadAssetsFor<T>(keys, owner, true, std::move(perAsset), mode, std::move(callback));
  }

  // A new object tree from the prefab at `address`, with no parent; nothing on failure.
  static void InstantiateObject(const std::string& address, std::function<void(engine::GameObject*)> callback = {});
  static void InstantiateObject(const std::string& address, engine::Object* owner,
                                std::function<void(engine::GameObject*)> callback);

  // As InstantiateObject, handing over the new object's T (none when it has no T: logged).
  template <class T>
  static void InstantiateComponent(const std::string& address, std::function<void(T*)> callback = {}) {
    Loader().InstantiatePrefab(address, ComponentStep<T>(address, std::move(callback)));
  }
  template <class T>
  static void InstantiateComponent(const std::string& address, engine::Object* owner, std::function<void(T*)> callback) {
    Loader().InstantiatePrefab(address, owner, ComponentStep<T>(address, std::move(callback)));
  }

  // As InstantiateComponent, then: active state `active`, put under `parent` keeping its world
  // position, and moved to the parent's origin.
  template <class T>
  static void InstantiateToParent(const std::string& address, engine::Transform* parent, bool active,
                                  std::function<void(T*)> callback = {}) {
    Loader().InstantiatePrefab(address, ParentStep<T>(address, parent, active, std::move(callback)));
  }
  template <class T>
  static void InstantiateToParent(const std::string& address, engine::Transform* parent, bool active,
                                  engine::Object* owner, std::function<void(T*)> callback) {
    Loader().InstantiatePrefab(address, owner, ParentStep<T>(address, parent, active, std::move(callback)));
  }

  // Replaces every open scene with the scene at `address`, then raises OnSceneLoaded.
  static void LoadScene(const std::string& address);

  // Loads a sprite into `image` and sizes the image to it; a failed load leaves the image as it is.
  static void LoadSprite(engine::Image* image, const std::string& address);
  static void ApplySprite(engine::Image& image, const engine::Sprite& sprite);

  static void LoadTexture(const std::string& address, std::function<void(std::shared_ptr<engine::Texture>)> callback);
  static void LoadTexture(const std::string& address, engine::Object* owner,
                          std::function<void(std::shared_ptr<engine::Texture>)> callback);

 private:
  template <class T>
  static void LoadAssetsFor(const std::vector<std::string>& keys, engine::Object* owner, bool bound,
                            std::function<void(std::shared_ptr<T>)> perAsset, MergeMode mode,
                            std::function<void(std::vector<std::shared_ptr<T>>)> callback) {
    struct Batch {
      std::vector<std::shared_ptr<T>> slots;
      size_t left = 0;
      std::function<void(std::shared_ptr<T>)> perAsset;
      std::function<void(std::vector<std::shared_ptr<T>>)> done;
    };
    auto addresses = MergeKeys(keys, mode);
    if (bound && !engine::Ref<engine::Object>(owner)) return;
    auto batch = std::make_shared<Batch>();
    batch->slots.resize(addresses.size());
    batch->left = addresses.size();
    batch->perAsset = std::move(perAsset);
    batch->done = std::move(callback);
    if (addresses.empty()) {
      // Nothing to load: answered at once.
      if (batch->done) batch->done({});
      return;
    }
    // One owner for the whole batch: once it is gone, no part of the batch calls back.
    for (size_t i = 0; i < addresses.size(); ++i) {
      auto step = [batch, i](std::shared_ptr<T> asset) {
        if (asset && batch->perAsset) batch->perAsset(asset);
        batch->slots[i] = std::move(asset);
        if (--batch->left > 0) return;
        std::vector<std::shared_ptr<T>> loaded;
        for (auto& a : batch->slots)
          if (a) loaded.push_back(a);
        if (batch->done) batch->done(std::move(loaded));
      };
      if (bound) Loader().Load<T>(addresses[i], owner, std::move(step));
      else Loader().Load<T>(addresses[i], std::move(step));
    }
  }

  template <class T>
  static std::function<void(engine::GameObject*)> ComponentStep(const std::string& address, std::function<void(T*)> callback) {
    return [address, callback = std::move(callback)](engine::GameObject* go) {
      if (!go) return;
      T* component = ComponentOf<T>(*go, address);
      if (callback) callback(component);
    };
  }

  template <class T>
  static std::function<void(engine::GameObject*)> ParentStep(const std::string& address, engine::Transform* parent,
                                                             bool active, std::function<void(T*)> callback) {
    engine::Ref<engine::GameObject> parentRef(parent ? &parent->GetGameObject() : nullptr);
    bool hadParent = parent != nullptr;
    return [=, callback = std::move(callback)](engine::GameObject* go) {
      if (!go) return;
      PlaceUnder(*go, hadParent ? parentRef.Get() : nullptr, hadParent, active);
      T* component = ComponentOf<T>(*go, address);
      if (callback) callback(component);
    };
  }

  static std::vector<std::string> MergeKeys(const std::vector<std::string>& keys, MergeMode mode);
  static void PlaceUnder(engine::GameObject& go, engine::GameObject* parent, bool hadParent, bool active);

  template <class T>
  static T* ComponentOf(engine::GameObject& go, const std::string& address) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return &go;
    } else {
      T* c = go.GetComponent<T>();
      if (!c) engine::Log::Warning("assets", "prefab '", address, "' has no ", SimpleTypeName<T>(), " on its root");
      return c;
    }
  }
};

}  // namespace game
