/*
 * Turns a live object tree into JSON in two passes over the same objects. The first gives each
 * living object, and its components, a path from the root; the second writes names, poses,
 * components and children, and looks up those paths whenever a field refers to another object.
 * Values equal to their defaults are left out.
 */
#include "engine/assets/ObjectFileWriter.h"

#include <typeindex>
#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct TreeWriter {
  std::unordered_map<const Object*, std::string> paths;

  // With a root "Car" and a child "Wheel", the child and its components all map to "Car/Wheel".
  // The root's own name starts every path.
  void CollectPaths(const GameObject& go, const std::string& parent) {
    std::string path = parent.empty() ? go.GetName() : parent + "/" + go.GetName();
    paths[&go] = path;
    for (const auto& c : go.Components()) paths[c.get()] = path;
    for (const auto& child : go.GetTransform().ChildObjects())
      if (child->IsAlive()) CollectPaths(*child, path);
  }

  nlohmann::ordered_json WriteComponent(engine::Component& c, const ComponentRegistry::Entry& type) {
    nlohmann::json fields;
    // The writer asks this for each object reference; nullopt marks a target that is not in the
    // tree.
    JsonFieldWriter writer(fields, [&](Object* o) -> std::optional<std::string> {
      auto it = paths.find(o);
      if (it == paths.end()) return std::nullopt;
      return it->second;
    });
    c.Fields(writer);
    nlohmann::ordered_json out;
    out["type"] = type.name;
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->Enabled()) out["enabled"] = false;
    if (!fields.empty()) out["fields"] = fields;
    return out;
  }

  nlohmann::ordered_json WriteObject(const GameObject& go) {
    nlohmann::ordered_json out;
    out["name"] = go.GetName();
    if (go.GetLayer() != 0) out["layer"] = Layers::LayerToName(go.GetLayer());
    if (!go.ActiveSelf()) out["active"] = false;
    if (!go.GetTag().empty()) out["tag"] = go.GetTag();
    const Transform& t = go.GetTransform();
    nlohmann::ordered_json pose;
    auto vec = [](const glm::vec3& v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); };
    if (t.LocalPosition() != glm::vec3(0)) pose["position"] = vec(t.LocalPosition());
    // The identity test uses the quaternion, but the file holds Euler angles.
    if (t.LocalRotation() != glm::quat(1, 0, 0, 0)) pose["rotation"] = vec(t.LocalEulerAngles());
    if (t.LocalScale() != glm::vec3(1)) pose["scale"] = vec(t.LocalScale());
    if (!pose.empty()) out["transform"] = pose;
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& c : go.Components()) {
      if (!c->IsAlive()) continue;
      // typeid on a reference to the base class gives the component's real type, which is the
      // registry's key.
      const Component& component = *c;
      const auto* type = ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
      if (!type) {
        // A plain Transform draws no warning, because its pose was already written above.
        if (c.get() != &t) Log::Warning("assets", "'", go.GetName(), "': a component of an unregistered type is not written");
        continue;
      }
      components.push_back(WriteComponent(*c, *type));
    }
    if (!components.empty()) out["components"] = components;
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& child : t.ChildObjects())
      if (child->IsAlive()) children.push_back(WriteObject(*child));
    if (!children.empty()) out["children"] = children;
    return out;
  }
};

}  // namespace

nlohmann::ordered_json WritePrefabJson(const GameObject& root) {
  TreeWriter w;
  // Paths must be complete before any writing, since a field may refer to an object later in the
  // tree.
  w.CollectPaths(root, {});
  nlohmann::ordered_json out;
  out["root"] = w.WriteObject(root);
  return out;
}

}  // namespace engine
