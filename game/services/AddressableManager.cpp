/*
 * Passes each request on to the engine's loader and fits the result to what the game needs. Prefab
 * results go through a wrapper that tolerates an empty callback, a sprite is applied to a UI
 * image, and a scene's outcome is broadcast through OnSceneLoaded. PlaceUnder and MergeKeys are
 * the plain helpers behind the header's InstantiateToParent and LoadAssets templates.
 */
#include "game/services/AddressableManager.h"

#include <algorithm>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/ui/Image.h"

namespace game {

void AddressableManager::InstantiateObject(const std::string& address, std::function<void(engine::GameObject*)> callback) {
  Loader().InstantiatePrefab(address, [callback = std::move(callback)](engine::GameObject* go) {
    if (callback) callback(go);
  });
}

void AddressableManager::InstantiateObject(const std::string& address, engine::Object* owner,
                                           std::function<void(engine::GameObject*)> callback) {
  Loader().InstantiatePrefab(address, owner, [callback = std::move(callback)](engine::GameObject* go) {
    if (callback) callback(go);
  });
}

// hadParent tells a parent lost during the load, which earns a warning, from no parent asked for.
void AddressableManager::PlaceUnder(engine::GameObject& go, engine::GameObject* parent, bool hadParent, bool active) {
  go.SetActive(active);
  if (hadParent && !parent)
    engine::Log::Warning("assets", "parent of '", go.GetName(), "' was destroyed while it loaded; left at the top");
  if (parent) go.GetTransform().SetParent(&parent->GetTransform(), true);
  // Must follow SetParent, which keeps the world position and so leaves an offset from the parent.
  // Without a parent this is the world origin.
  go.GetTransform().SetLocalPosition({0, 0, 0});
}

void AddressableManager::LoadScene(const std::string& address) {
  Loader().LoadScene(address, [](bool ok) { OnSceneLoaded.Emit(ok); });
}

void AddressableManager::ApplySprite(engine::Image& image, const engine::Sprite& sprite) {
  engine::Image::SpriteFrame f;
  f.texture = sprite.texture.get();
  glm::vec4 uv = sprite.UvRect();
  // UvRect holds two corners while the frame wants a corner and a size: (0.25, 0.5, 0.75, 1)
  // becomes (0.25, 0.5, 0.5, 0.5).
  f.uvRect = {uv.x, uv.y, uv.z - uv.x, uv.w - uv.y};
  f.pixelSize = sprite.Size();
  f.pixelsPerUnit = sprite.pixelsPerUnit;
  image.SetFrame(f);
  image.SetNativeSize();
}

void AddressableManager::LoadSprite(engine::Image* image, const std::string& address) {
  // Held by handle because the image may be destroyed before the sprite arrives; the result is
  // then dropped.
  engine::Ref<engine::Image> target(image);
  Loader().Load<engine::Sprite>(address, [target](std::shared_ptr<engine::Sprite> sprite) {
    if (engine::Image* img = target.Get(); img && sprite) ApplySprite(*img, *sprite);
  });
}

void AddressableManager::LoadTexture(const std::string& address,
                                     std::function<void(std::shared_ptr<engine::Texture>)> callback) {
  LoadAsset<engine::Texture>(address, std::move(callback));
}

void AddressableManager::LoadTexture(const std::string& address, engine::Object* owner,
                                     std::function<void(std::shared_ptr<engine::Texture>)> callback) {
  LoadAsset<engine::Texture>(address, owner, std::move(callback));
}

// None acts as UseFirst. Union keeps the order of first appearance, so {a, b, a} gives {a, b}.
// Intersection gives one address or none: {a, a} gives {a}, {a, b} gives nothing.
std::vector<std::string> AddressableManager::MergeKeys(const std::vector<std::string>& keys, MergeMode mode) {
  std::vector<std::string> out;
  if (keys.empty()) return out;
  switch (mode) {
    case MergeMode::None:
    case MergeMode::UseFirst: out.push_back(keys.front()); break;
    case MergeMode::Union:
      for (const auto& k : keys)
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
      break;
    case MergeMode::Intersection:
      if (std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return k == keys.front(); }))
        out.push_back(keys.front());
      break;
  }
  return out;
}

}  // namespace game
