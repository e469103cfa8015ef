#include "engine/assets/ObjectFile.h"

#include <functional>

#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonText.h"
#include "engine/core/Layers.h"

namespace engine {
namespace {

struct ParseContext {
  const std::string& file;
  std::vector<AssetFault>& faults;
  void Fail(const std::string& path, std::string field, std::string reason) {
    faults.push_back({file, path, std::move(field), std::move(reason)});
  }
};

std::string Stem(const std::string& address) {
  size_t slash = address.rfind('/');
  std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LayerList() {
  std::string s;
  for (int i = 0; i < Layers::kCount; ++i) {
    const std::string& n = Layers::LayerToName(i);
    if (n.empty()) continue;
    s += (s.empty() ? "" : ", ") + n;
  }
  return s;
}

void ParseComponents(const nlohmann::json& list, FileObject& out, ParseContext& c) {
  if (!list.is_array()) {
    c.Fail(out.path, "components", std::string("expected a list of components, got ") + JsonTypeName(list));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& item = list[i];
    std::string field = "components[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      c.Fail(out.path, field, std::string("expected an object {\"type\": ..., \"fields\": {...}}, got ") + JsonTypeName(item));
      continue;
    }
    FileComponent fc;
    bool ok = true;
    for (auto it = item.begin(); it != item.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type") {
        if (!it->is_string()) {
          c.Fail(out.path, field + ".type", "expected the component's type name");
          ok = false;
          continue;
        }
        const std::string& name = it->get_ref<const std::string&>();
        fc.type = ComponentRegistry::Instance().Find(name);
        if (!fc.type) {
          c.Fail(out.path, field, "unknown component type '" + name + "'");
          ok = false;
        } else {
          field = name;
        }
      } else if (k == "enabled") {
        if (it->is_boolean()) fc.enabled = it->get<bool>();
        else c.Fail(out.path, field + ".enabled", "expected true or false");
      } else if (k == "fields") {
        if (it->is_object()) fc.fields = &*it;
        else c.Fail(out.path, field + ".fields", std::string("expected an object of field values, got ") + JsonTypeName(*it));
      } else {
        c.Fail(out.path, field, "unknown member '" + k + "' (a component has type, enabled and fields)");
      }
    }
    if (!item.contains("type")) {
      c.Fail(out.path, field, "a component needs a \"type\"");
      ok = false;
    }
    if (!ok || !fc.type) continue;
    if (fc.type->isTransform) {
      if (out.transform.type) c.Fail(out.path, field, "an object has one transform; '" + out.transform.type->name + "' is already named");
      else out.transform = fc;
    } else {
      out.components.push_back(fc);
    }
  }
}

void ParseObject(const nlohmann::json& j, const std::string& parentPath, FileObject& out, ParseContext& c,
                 bool isOverride, const std::string& where) {
  if (!j.is_object()) {
    c.Fail(parentPath, where, std::string("expected an object, got ") + JsonTypeName(j));
    return;
  }
  // The name comes first: it is part of the path every other message names.
  std::string shown = "GameObject";
  if (auto n = j.find("name"); n != j.end()) {
    if (n->is_string()) {
      out.name = n->get<std::string>();
      shown = *out.name;
    } else {
      c.Fail(parentPath, "name", std::string("expected a text, got ") + JsonTypeName(*n));
    }
  } else if (auto p = j.find("prefab"); p != j.end() && p->is_string()) {
    shown = Stem(p->get<std::string>());
  }
  if (isOverride) {
    auto t = j.find("path");
    if (t == j.end() || !t->is_string()) {
      c.Fail(parentPath, "path", "an override needs the \"path\" of its object inside the prefab (\"\" for its root)");
    } else {
      out.target = t->get<std::string>();
    }
    out.path = parentPath + (out.target.empty() ? "" : "/" + out.target);
  } else {
    out.path = parentPath.empty() ? shown : parentPath + "/" + shown;
  }
  const std::string& path = out.path;

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = *it;
    if (k == "name" || (k == "path" && isOverride)) {
      continue;
    } else if (k == "layer") {
      int layer = -1;
      if (v.is_string()) layer = Layers::NameToLayer(v.get<std::string>());
      else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < Layers::kCount) layer = v.get<int>();
      if (layer >= 0) out.layer = layer;
      else if (v.is_string()) c.Fail(path, "layer", "unknown layer '" + v.get<std::string>() + "'; the layers are: " + LayerList());
      else c.Fail(path, "layer", std::string("expected a layer name, got ") + JsonTypeName(v));
    } else if (k == "active") {
      if (v.is_boolean()) out.active = v.get<bool>();
      else c.Fail(path, "active", std::string("expected true or false, got ") + JsonTypeName(v));
    } else if (k == "tag") {
      if (v.is_string()) out.tag = v.get<std::string>();
      else c.Fail(path, "tag", std::string("expected a text, got ") + JsonTypeName(v));
    } else if (k == "transform") {
      if (!v.is_object()) {
        c.Fail(path, "transform", std::string("expected an object with position, rotation and scale, got ") + JsonTypeName(v));
        continue;
      }
      glm::vec3 p{0}, s{1};
      glm::quat r{1, 0, 0, 0};
      JsonFieldReader reader(v, {c.file, path, {}, {}}, "transform", c.faults);
      reader("position", p);
      reader("rotation", r);
      reader("scale", s);
      reader.ReportUnknownMembers("a transform");
      if (v.contains("position")) out.position = p;
      if (v.contains("rotation")) out.rotation = r;
      if (v.contains("scale")) out.scale = s;
    } else if (k == "components") {
      ParseComponents(v, out, c);
    } else if (k == "children") {
      if (!v.is_array()) {
        c.Fail(path, "children", std::string("expected a list of objects, got ") + JsonTypeName(v));
        continue;
      }
      out.children.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        ParseObject(v[i], path, out.children[i], c, false, "children[" + std::to_string(i) + "]");
    } else if (k == "prefab" && !isOverride) {
      if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        c.Fail(path, "prefab", "expected the address of a prefab");
        continue;
      }
      out.prefab = v.get<std::string>();
    } else if (k == "overrides" && !isOverride) {
      if (!v.is_array()) {
        c.Fail(path, "overrides", std::string("expected a list of overrides, got ") + JsonTypeName(v));
        continue;
      }
      out.overrides.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        ParseObject(v[i], path, out.overrides[i], c, true, "overrides[" + std::to_string(i) + "]");
    } else {
      const char* known = isOverride ? "path, name, layer, active, tag, transform, components"
                                     : "name, layer, active, tag, transform, components, children, prefab, overrides";
      c.Fail(path, k, "unknown member '" + k + "' (an object has " + known + ")");
    }
  }
  if (!out.overrides.empty() && out.prefab.empty())
    c.Fail(path, "overrides", "only an instance of a prefab (\"prefab\": ...) has overrides");
}

}  // namespace

size_t ObjectFileAsset::ObjectCount() const {
  std::function<size_t(const FileObject&)> count = [&](const FileObject& o) {
    size_t n = 1;
    if (!o.prefab.empty())
      if (auto it = nested.find(o.prefab); it != nested.end() && it->second) n = it->second->ObjectCount();
    for (const auto& c : o.children) n += count(c);
    return n;
  };
  size_t n = 0;
  for (const auto& r : roots) n += count(r);
  return n;
}

void ParseObjectFile(const std::string& address, const std::string& text, bool prefab, ObjectFileAsset& out,
                     std::vector<AssetFault>& faults) {
  AssetFault fault;
  auto parsed = ParseJsonText(text, address, fault);
  if (!parsed) {
    faults.push_back(fault);
    return;
  }
  out.json = std::move(*parsed);
  const nlohmann::json& j = out.json;
  ParseContext c{address, faults};
  const char* shape = prefab ? "a prefab file is an object {\"root\": {...}}" : "a scene file is an object {\"objects\": [...]}";
  if (!j.is_object()) {
    c.Fail({}, {}, shape);
    return;
  }
  const char* member = prefab ? "root" : "objects";
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != member) c.Fail({}, it.key(), std::string("unknown member; ") + shape);
  auto body = j.find(member);
  if (body == j.end()) {
    c.Fail({}, member, std::string("missing; ") + shape);
    return;
  }
  if (prefab) {
    out.roots.resize(1);
    ParseObject(*body, {}, out.roots[0], c, false, "root");
    return;
  }
  if (!body->is_array()) {
    c.Fail({}, "objects", std::string("expected a list of objects, got ") + JsonTypeName(*body));
    return;
  }
  out.roots.resize(body->size());
  for (size_t i = 0; i < body->size(); ++i)
    ParseObject((*body)[i], {}, out.roots[i], c, false, "objects[" + std::to_string(i) + "]");
}

}  // namespace engine
