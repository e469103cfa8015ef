/*
 * Turns the JSON of a scene or prefab into a tree of FileObjects, and later counts what that tree
 * would build. ParseObjectFile checks the outer shape and hands each root to ParseObject, which
 * recurses into children and overrides and leaves component lists to ParseComponents. Problems are
 * collected as faults with the object's path, and parsing goes on where it can, so one run reports
 * many. Counting is a second stage: Count needs the nested prefabs linked and already counted
 * themselves.
 */
#include "engine/assets/ObjectFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/core/Layers.h"

namespace engine {
namespace {

using Type = simdjson::dom::element_type;

// Holds references to the caller's address and fault list, so it must not outlive the parse call.
// Recording a fault stops nothing by itself; the code that calls Fail decides whether to go on.
struct ParseContext {
  const std::string& file;
  std::vector<AssetFault>& faults;
  void Fail(const std::string& path, std::string field, std::string reason) {
    faults.push_back({file, path, std::move(field), std::move(reason)});
  }
  void TooMany(const std::string& path, std::string field, size_t count) {
    Fail(path, std::move(field), "a list of " + std::to_string(count) + " objects; at most " +
                                     std::to_string(AssetLimits::Current().maxObjectsPerInstantiation) + " per instantiation");
  }
};

// Cuts at the first dot after the last slash: "prefabs/Road.v2.prefab" gives "Road".
std::string Stem(std::string_view address) {
  size_t slash = address.rfind('/');
  std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
  size_t dot = name.find('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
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

// A component whose type is missing, malformed or unknown is left out; one with a bad `enabled` or
// `fields` is kept without that value. Both record a fault, and the rest of the list is still
// read.
void ParseComponents(const JsonValue& list, FileObject& out, ParseContext& c) {
  if (!list.is_array()) {
    c.Fail(out.path, "components", std::string("expected a list of components, got ") + JsonTypeName(list));
    return;
  }
  size_t i = 0;
  for (JsonValue item : AsArray(list)) {
    std::string field = "components[" + std::to_string(i++) + "]";
    if (!item.is_object()) {
      c.Fail(out.path, field, std::string("expected an object {\"type\": ..., \"fields\": {...}}, got ") + JsonTypeName(item));
      continue;
    }
    FileComponent fc;
    bool ok = true, hasType = false;
    for (auto [key, value] : AsObject(item)) {
      if (key == "type") {
        // Set even when the value is wrong, so a bad type is not reported again as a missing one.
        hasType = true;
        if (value.type() != Type::STRING) {
          c.Fail(out.path, field + ".type", "expected the component's type name");
          ok = false;
          continue;
        }
        std::string_view name(value);
        fc.type = ComponentRegistry::Instance().Find(name);
        if (!fc.type) {
          c.Fail(out.path, field, "unknown component type '" + std::string(name) + "'");
          ok = false;
        } else {
          // From here on messages give the type's name instead of "components[2]"; members placed
          // before "type" in the JSON are still reported by index.
          field = fc.type->name;
        }
      } else if (key == "enabled") {
        if (value.type() == Type::BOOL) fc.enabled = bool(value);
        else c.Fail(out.path, field + ".enabled", "expected true or false");
      } else if (key == "fields") {
        if (value.is_object()) fc.fields = value;
        else c.Fail(out.path, field + ".fields", std::string("expected an object of field values, got ") + JsonTypeName(value));
      } else {
        c.Fail(out.path, field, "unknown member '" + std::string(key) + "' (a component has type, enabled and fields)");
      }
    }
    if (!hasType) {
      c.Fail(out.path, field, "a component needs a \"type\"");
      ok = false;
    }
    if (!ok || !fc.type) continue;
    // A transform type gets its own slot instead of joining `components`. The first one named is
    // kept and a second is a fault.
    if (fc.type->isTransform) {
      if (out.transform.type) c.Fail(out.path, field, "an object has one transform; '" + out.transform.type->name + "' is already named");
      else out.transform = fc;
    } else {
      out.components.push_back(fc);
    }
  }
}

// `where` names the entry only while it has no path, that is, when it is not an object at all.
// Later messages use out.path, which must be settled before the member loop and before any
// recursion, because children build their paths on it.
void ParseObject(const JsonValue& j, const std::string& parentPath, FileObject& out, ParseContext& c,
                 bool isOverride, const std::string& where) {
  if (!j.is_object()) {
    c.Fail(parentPath, where, std::string("expected an object, got ") + JsonTypeName(j));
    return;
  }
  // The name comes first: it is part of the path every other message names.
  std::string shown = "GameObject";
  JsonValue v;
  if (isOverride && JsonMember(j, "name", v)) {
    // Paths into the prefab use its own names; renaming inside would make them ambiguous.
    c.Fail(parentPath, "name", "an override cannot rename an object (give the instance itself a \"name\")");
  } else if (JsonMember(j, "name", v)) {
    if (v.type() == Type::STRING) {
      out.name = std::string(std::string_view(v));
      shown = *out.name;
    } else {
      c.Fail(parentPath, "name", std::string("expected a text, got ") + JsonTypeName(v));
    }
  } else if (JsonMember(j, "prefab", v) && v.type() == Type::STRING) {
    shown = Stem(std::string_view(v));
  }
  if (isOverride) {
    if (!JsonMember(j, "path", v) || v.type() != Type::STRING)
      c.Fail(parentPath, "path", "an override needs the \"path\" of its object inside the prefab (\"\" for its root)");
    else
      out.target = std::string_view(v);
    // An override of "Chunk1" in the instance "Level/Road" is reported as "Level/Road/Chunk1"; one
    // with an empty target keeps the instance's path.
    out.path = parentPath + (out.target.empty() ? "" : "/" + out.target);
  } else {
    out.path = parentPath.empty() ? shown : parentPath + "/" + shown;
  }
  const std::string& path = out.path;
  // Children and overrides are both lists of object entries, named "<member>[i]" in faults.
  auto parseList = [&](const JsonValue& value, const char* member, const char* what, std::vector<FileObject>& list,
                       bool overrides) {
    if (!value.is_array()) {
      c.Fail(path, member, std::string("expected a list of ") + what + ", got " + JsonTypeName(value));
      return;
    }
    auto items = AsArray(value);
    size_t count = JsonCount(items);
    // Checked before the resize, so an oversized list allocates no FileObjects. This caps one list
    // at a time; the total over the tree comes from Count.
    if (count > AssetLimits::Current().maxObjectsPerInstantiation) return c.TooMany(path, member, count);
    // Sized once up front, so the reference to list[i] stays valid while ParseObject fills it.
    list.resize(count);
    size_t i = 0;
    for (JsonValue item : items) {
      ParseObject(item, path, list[i], c, overrides, std::string(member) + "[" + std::to_string(i) + "]");
      ++i;
    }
  };

  for (auto [key, value] : AsObject(j)) {
    const std::string_view k = key;
    if (k == "name" || (k == "path" && isOverride)) {
      continue;
    } else if (k == "layer") {
      // -1 means no layer was found. A number is range-checked as int64_t before it is narrowed,
      // so 4294967296 cannot wrap to layer 0.
      int layer = -1;
      if (value.type() == Type::STRING) layer = Layers::NameToLayer(std::string_view(value));
      else if (value.type() == Type::INT64 && int64_t(value) >= 0 && int64_t(value) < Layers::kCount) layer = int(int64_t(value));
      if (layer >= 0) out.layer = layer;
      else if (value.type() == Type::STRING)
        c.Fail(path, "layer", "unknown layer '" + std::string(std::string_view(value)) + "'; the layers are: " + LayerList());
      else c.Fail(path, "layer", std::string("expected a layer name, got ") + JsonTypeName(value));
    } else if (k == "active") {
      if (value.type() == Type::BOOL) out.active = bool(value);
      else c.Fail(path, "active", std::string("expected true or false, got ") + JsonTypeName(value));
    } else if (k == "tag") {
      if (value.type() == Type::STRING) out.tag = std::string(std::string_view(value));
      else c.Fail(path, "tag", std::string("expected a text, got ") + JsonTypeName(value));
    } else if (k == "transform") {
      if (!value.is_object()) {
        c.Fail(path, "transform", std::string("expected an object with position, rotation and scale, got ") + JsonTypeName(value));
        continue;
      }
      glm::vec3 p{0}, s{1};
      glm::quat r{1, 0, 0, 0};
      JsonFieldReader reader(value, {c.file, path}, "transform", c.faults);
      reader("position", p);
      reader("rotation", r);
      reader("scale", s);
      reader.ReportUnknownMembers("a transform");
      JsonValue unused;
      // Only members present in the file are set, so an override with just a position leaves
      // rotation and scale unset rather than turning them into the defaults above.
      if (JsonMember(value, "position", unused)) out.position = p;
      if (JsonMember(value, "rotation", unused)) out.rotation = r;
      if (JsonMember(value, "scale", unused)) out.scale = s;
    } else if (k == "components") {
      ParseComponents(value, out, c);
    } else if (k == "children") {
      parseList(value, "children", "objects", out.children, false);
    } else if (k == "prefab" && !isOverride) {
      if (value.type() != Type::STRING || std::string_view(value).empty()) {
        c.Fail(path, "prefab", "expected the address of a prefab");
        continue;
      }
      out.prefab = std::string_view(value);
    } else if (k == "overrides" && !isOverride) {
      parseList(value, "overrides", "overrides", out.overrides, true);
    } else {
      const char* known = isOverride ? "path, layer, active, tag, transform, components"
                                     : "name, layer, active, tag, transform, components, children, prefab, overrides";
      c.Fail(path, std::string(k), "unknown member '" + std::string(k) + "' (an object has " + known + ")");
    }
  }
  // Checked after the loop because "overrides" may stand before "prefab" in the JSON.
  if (!out.overrides.empty() && out.prefab.empty())
    c.Fail(path, "overrides", "only an instance of a prefab (\"prefab\": ...) has overrides");
}

// Stops at SIZE_MAX instead of wrapping, so a huge total cannot come out small and slip under a
// limit.
size_t AddCapped(size_t a, size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

struct Tally {
  int nesting = 0;  // prefabs inside prefabs
  int depth = 0;    // objects inside objects, through nested prefabs
};

// Nested prefabs that finished loading answer from their own count, so this never walks into them.
size_t CountObjects(const ObjectFileData& data, const FileObject& o, Tally& t, int level) {
  // An instance stands for its prefab's root, so a linked prefab's count replaces this 1 instead
  // of adding to it: a prefab of 5 objects given 2 more children here counts 7.
  size_t n = 1;
  int below = 1;
  if (!o.prefab.empty())
    if (auto it = data.nested.find(o.prefab); it != data.nested.end() && it->second) {
      n = it->second->ObjectCount();
      // Nesting and depth are read as stored, with no fallback like the one in ObjectCount, so the
      // nested prefab must have been through Count first.
      t.nesting = std::max(t.nesting, it->second->data->nesting + 1);
      below = it->second->data->depth;
    }
  // Levels start at 0, so a plain root has depth 1. At level 2, an instance whose prefab is 3 deep
  // reaches 5.
  t.depth = std::max(t.depth, level + below);
  for (const auto& c : o.children) n = AddCapped(n, CountObjects(data, c, t, level + 1));
  return n;
}

}  // namespace

ObjectFileAsset::ObjectFileAsset() : data(std::make_unique<ObjectFileData>()) {}
ObjectFileAsset::~ObjectFileAsset() = default;

// Until Count has run, this walks the tree on each call and stores nothing; the tally is thrown
// away.
size_t ObjectFileAsset::ObjectCount() const {
  if (data->counted) return data->objectCount;
  size_t n = 0;
  Tally t;
  for (const auto& r : data->roots) n = AddCapped(n, CountObjects(*data, r, t, 0));
  return n;
}

// Run it once `nested` is filled: a prefab not found there counts as a single object, and
// ObjectCount returns the stored total from then on.
void ObjectFileAsset::Count() {
  size_t n = 0;
  Tally t;
  for (const auto& r : data->roots) n = AddCapped(n, CountObjects(*data, r, t, 0));
  data->objectCount = n;
  data->nesting = t.nesting;
  data->depth = t.depth;
  data->counted = true;
}

// An unnamed instance takes the root name of its prefab, and so on through nested prefabs until
// one has a name. With several roots only the first is asked.
std::string ObjectFileAsset::RootName() const {
  if (data->roots.empty()) return {};
  const FileObject& r = data->roots.front();
  if (r.name) return *r.name;
  if (auto it = data->nested.find(r.prefab); it != data->nested.end() && it->second) return it->second->RootName();
  return "GameObject";
}

void ParseObjectFile(const std::string& address, const std::string& text, bool prefab, ObjectFileData& out,
                     std::vector<AssetFault>& faults) {
  AssetFault fault;
  out.document = JsonDocument::Parse(text, address, fault);
  if (!out.document) {
    faults.push_back(fault);
    return;
  }
  JsonValue j = out.document->Root();
  ParseContext c{address, faults};
  const char* shape = prefab ? "a prefab file is an object {\"root\": {...}}" : "a scene file is an object {\"objects\": [...]}";
  if (!j.is_object()) {
    c.Fail({}, {}, shape);
    return;
  }
  const char* member = prefab ? "root" : "objects";
  // A stray member is a fault but does not end the parse, so faults inside the objects are still
  // found in the same run.
  for (auto [key, value] : AsObject(j))
    if (key != member) c.Fail({}, std::string(key), std::string("unknown member; ") + shape);
  JsonValue body;
  if (!JsonMember(j, member, body)) {
    c.Fail({}, member, std::string("missing; ") + shape);
    return;
  }
  if (prefab) {
    // The one root exists even if its body turns out malformed, so a caller must look at the
    // faults and not at whether `roots` is empty.
    out.roots.resize(1);
    ParseObject(body, {}, out.roots[0], c, false, "root");
    return;
  }
  if (!body.is_array()) {
    c.Fail({}, "objects", std::string("expected a list of objects, got ") + JsonTypeName(body));
    return;
  }
  auto list = AsArray(body);
  size_t count = JsonCount(list);
  if (count > AssetLimits::Current().maxObjectsPerInstantiation) return c.TooMany({}, "objects", count);
  out.roots.resize(count);
  size_t i = 0;
  for (JsonValue root : list) {
    ParseObject(root, {}, out.roots[i], c, false, "objects[" + std::to_string(i) + "]");
    ++i;
  }
}

}  // namespace engine
