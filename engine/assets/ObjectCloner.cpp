// AssetLoader::Instantiate(const GameObject&): copies a live tree through the component registry
// and the field visitor.
#include <typeindex>
#include <unordered_map>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCloner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Clone builds the objects and components and records old to new in `map`; copying fields waits in
// `pairs` until the whole tree exists.
struct Cloner {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;

  GameObject* Clone(const GameObject& src, Transform* parent) {
    GameObject* go = GameObject::Create(src.GetName(), parent);
    if (!src.ActiveSelf()) go->SetActive(false);
    go->SetLayer(src.GetLayer());
    go->SetTag(src.GetTag());
    map[&src] = go;
    const Transform& st = src.GetTransform();
    // A Transform subclass is added through its registry entry and queued for its own fields; a
    // plain one needs only the local values set below. `tr` is fetched after this step, so it
    // names the transform the object ended up with.
    if (typeid(st) != typeid(Transform)) {
      if (const auto* e = ComponentRegistry::Instance().Find(std::type_index(typeid(st)))) {
        if (Component* t = e->add(*go)) pairs.emplace_back(const_cast<Transform*>(&st), t);
      } else {
        Log::Warning("assets", "'", src.GetName(), "': its transform type is not registered; copied as a plain transform");
      }
    }
    Transform& tr = go->GetTransform();
    map[&st] = &tr;
    tr.SetLocalPosition(st.LocalPosition());
    tr.SetLocalRotation(st.LocalRotation());
    tr.SetLocalScale(st.LocalScale());
    const auto& components = src.Components();
    // Slot 0 is skipped: the transform was handled above.
    for (size_t i = 1; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (!c->IsAlive()) continue;
      const auto* e = ComponentRegistry::Instance().Find(std::type_index(typeid(*c)));
      if (!e) {
        Log::Warning("assets", "'", src.GetName(), "': a component of an unregistered type is not copied");
        continue;
      }
      Component* copy = e->add(*go);
      if (!copy) continue;
      // The copy comes from the entry for c's own type, so it is a Behaviour as well.
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->Enabled()) static_cast<Behaviour*>(copy)->SetEnabled(false);
      map[c] = copy;
      pairs.emplace_back(c, copy);
    }
    for (const auto& child : st.ChildObjects())
      if (child->IsAlive()) Clone(*child, &tr);
    return go;
  }
};

}  // namespace

GameObject* AssetLoader::Instantiate(const GameObject& original, Transform* parent) {
  if (!original.IsAlive()) return nullptr;
  ActivationScope scope;
  Cloner cloner;
  GameObject* root = cloner.Clone(original, parent);
  // Fields are copied once the whole copy exists, so references inside it can be remapped.
  ObjectRemap remap = [&](Object* o) -> Object* {
    auto it = cloner.map.find(o);
    // A reference to a copied child leads to its copy. One to an object outside the tree, or to a
    // component that was not copied, keeps pointing at the original.
    return it == cloner.map.end() ? o : it->second;
  };
  for (auto& [from, to] : cloner.pairs) CopyFields(*from, *to, remap);
  return root;
}

}  // namespace engine
