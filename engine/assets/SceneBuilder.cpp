/*
 * Checks a parsed scene or prefab file and then turns it into live objects. Preparing reads fields
 * into detached components and records dependencies, object paths and asset addresses in the
 * file's data; finishing links the nested prefabs and tests those records against views of the
 * tree as it would be built. Building recurses through nested prefabs, applies instance changes
 * and overrides, and resolves object references last. All stages report through a shared fault
 * list, and a build compares its length before and after to learn whether it failed.
 */
#include "engine/assets/SceneBuilder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/FieldTape.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

std::string TypeDisplayName(const std::type_info& type) {
  if (const auto* e = ComponentRegistry::Instance().Find(std::type_index(type))) return e->name;
  int status = 0;
  // The demangler returns a malloc'd buffer that the caller must free; on failure it is null,
  // which free accepts.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // The prefix is 8 characters long, so "engine::Foo" becomes "Foo".
  if (name.rfind("engine::", 0) == 0) name = name.substr(8);
  return name;
}

namespace {

// --- checking -------------------------------------------------------------------------------

struct Checker {
  ObjectFileAsset& file;
  AssetContext& context;
  // One detached component per registered type, reused for the whole file. Values left from an
  // earlier check do no harm, as only faults, paths and addresses are taken from a read.
  std::unordered_map<const ComponentRegistry::Entry*, std::unique_ptr<Component>> probes;

  void CheckComponent(const FileComponent& fc, const std::string& path) {
    if (!fc.fields) return;
    auto& probe = probes[fc.type];
    if (!probe) probe = fc.type->make();
    std::vector<PendingRef> refs;
    std::vector<PendingAsset> assets;
    // With sinks set, references and assets are gathered here instead of being resolved, since
    // their targets do not exist or may not have loaded yet.
    JsonFieldReader reader(*fc.fields, {context.address, path}, fc.type->name, context.faults);
    reader.SetRefSink(&refs);
    reader.SetAssetSink(&assets);
    probe->Fields(reader);
    // Must follow Fields, which is what tells the reader the members the type knows.
    reader.ReportUnknownMembers(fc.type->name);
    for (auto& r : refs)
      file.data->refChecks.push_back({std::move(r.path), r.ref.wantsGameObject, r.ref.type, r.ref.accepts, std::move(r.where)});
    for (auto& a : assets) {
      // The location is copied here and moved only in the next push; swapping the two would leave
      // the dependency without it.
      context.dependencies.push_back({a.address, false, a.where});
      file.data->assetChecks.push_back({a.address, a.field.type, a.field.accepts, std::move(a.where)});
    }
  }

  void Walk(const FileObject& o) {
    if (o.transform.type) CheckComponent(o.transform, o.path);
    for (const auto& c : o.components) CheckComponent(c, o.path);
    for (const auto& c : o.children) Walk(c);
    for (const auto& ov : o.overrides) Walk(ov);
    // The true flag marks a nested prefab; FinishObjectFile links only dependencies that carry it.
    if (!o.prefab.empty()) context.dependencies.push_back({o.prefab, true, {context.address, o.path, "prefab", {}}});
  }
};

// A file's objects as they will be built: an instance of a nested prefab shows the prefab's
// objects with the instance's additions.
struct View {
  // The file travels with the object because a prefab address is looked up in the nested table of
  // the file that wrote it.
  const FileObject* object = nullptr;
  const ObjectFileAsset* file = nullptr;
};

// Null both for an ordinary object and for an instance whose prefab has not been linked.
const Prefab* NestedOf(const View& v) {
  if (v.object->prefab.empty()) return nullptr;
  auto it = v.file->data->nested.find(v.object->prefab);
  return it == v.file->data->nested.end() ? nullptr : it->second.get();
}

// An instance without a name of its own takes the name of its prefab's root, through as many
// levels as needed. The last fallback is the same default that Builder::Build uses.
std::string ViewName(const View& v) {
  if (v.object->name) return *v.object->name;
  if (const Prefab* p = NestedOf(v)) return ViewName({&p->data->roots.front(), p});
  return "GameObject";
}

// The prefab's children come before the instance's additions, in the order Build creates them, so
// the first of a repeated name is the same object in both.
void ViewChildren(const View& v, std::vector<View>& out) {
  if (const Prefab* p = NestedOf(v)) ViewChildren({&p->data->roots.front(), p}, out);
  for (const auto& c : v.object->children) out.push_back({&c, v.file});
}

// Overrides are not listed: their components must already be present. A type may appear more than
// once.
void ViewComponents(const View& v, std::vector<const ComponentRegistry::Entry*>& out) {
  if (const Prefab* p = NestedOf(v)) ViewComponents({&p->data->roots.front(), p}, out);
  if (v.object->transform.type) out.push_back(v.object->transform.type);
  for (const auto& c : v.object->components) out.push_back(c.type);
}

// "A/B" gives "A" and "B". Empty parts are kept, so "A/" gives "A" and an empty part, and an empty
// path gives one empty part. The views point into the caller's text.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Follows `parts` from the candidates; false when a name is not found.
bool Descend(std::vector<View> candidates, const std::vector<std::string_view>& parts, View& out) {
  for (size_t i = 0; i < parts.size(); ++i) {
    const View* found = nullptr;
    for (const auto& c : candidates)
      if (ViewName(c) == parts[i]) {
        found = &c;
        break;
      }
    if (!found) return false;
    // Copied before the candidates are cleared, because found points into that vector.
    out = *found;
    candidates.clear();
    if (i + 1 < parts.size()) ViewChildren(out, candidates);
  }
  return true;
}

// Objects by path for the reference checks of one file: each object's children by name (the
// first of a name wins, as in Descend), made when first asked, so checking many references
// costs one lookup per path part rather than a scan of every sibling.
class ViewIndex {
 public:
  explicit ViewIndex(const std::vector<View>& roots) {
    // The null key holds the file's top-level objects, which have no parent.
    auto& top = byParent_[nullptr];
    for (const auto& r : roots) top.try_emplace(ViewName(r), r);
  }

  bool Find(const std::vector<std::string_view>& parts, View& out) {
    const FileObject* parent = nullptr;
    const View* at = nullptr;
    for (auto part : parts) {
      const auto& names = Children(parent, at);
      auto it = names.find(part);
      if (it == names.end()) return false;
      // The pointer survives later insertions into the index: an unordered_map may rehash but does
      // not move its elements.
      at = &it->second;
      parent = at->object;
    }
    if (!at) return false;
    out = *at;
    return true;
  }

 private:
  struct Hash {
    using is_transparent = void;
    // Together with is_transparent and equal_to<>, this lets a string_view part be looked up
    // without building a std::string.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using Names = std::unordered_map<std::string, View, Hash, std::equal_to<>>;

  const Names& Children(const FileObject* parent, const View* view) {
    // An entry is filled only when newly inserted. The top level was filled by the constructor, so
    // it is never fresh here and needs no view.
    auto [it, fresh] = byParent_.try_emplace(parent);
    if (fresh && view) {
      std::vector<View> children;
      ViewChildren(*view, children);
      for (const auto& c : children) it->second.try_emplace(ViewName(c), c);
    }
    return it->second;
  }

  std::unordered_map<const FileObject*, Names> byParent_;
};

// Tests an instance's overrides against the objects it will show: the target path must lead
// somewhere, and each overridden component type must be there.
void CheckOverrides(const View& instance, AssetContext& context) {
  const Prefab* p = NestedOf(instance);
  if (!p) return;
  for (const auto& ov : instance.object->overrides) {
    // An empty target means the instance's root, whose components include those the instance adds
    // itself.
    View target = instance;
    if (!ov.target.empty()) {
      std::vector<View> children;
      ViewChildren(instance, children);
      if (!Descend(children, SplitPath(ov.target), target)) {
        context.faults.push_back({context.address, instance.object->path, "overrides",
                                  "no object '" + ov.target + "' inside prefab '" + instance.object->prefab + "'"});
        continue;
      }
    }
    std::vector<const ComponentRegistry::Entry*> present;
    ViewComponents(target, present);
    for (const auto& c : ov.components) {
      bool has = false;
      for (auto* e : present) has = has || e == c.type;
      if (!has)
        context.faults.push_back({context.address, ov.path, c.type->name,
                                  "the object has no " + c.type->name + " component to override"});
    }
  }
}

// Walks only the objects this file lists. Instances inside a nested prefab belong to that prefab's
// own finish step.
void CheckInstances(const View& v, AssetContext& context) {
  if (!v.object->prefab.empty()) CheckOverrides(v, context);
  for (const auto& c : v.object->children) CheckInstances({&c, v.file}, context);
}

// --- building -------------------------------------------------------------------------------

struct Builder {
  const ObjectFileAsset& file;
  AssetLoader& loader;
  std::vector<AssetFault>& faults;
  // Collected over the whole file and resolved by BuildObjectFile once all roots exist.
  std::vector<PendingRef> refs;
  // Holds one component's assets at a time; ReadFields empties it before returning.
  std::vector<PendingAsset> assets;

  // `fresh`: `c` was just made, so a tape of the file's values (made at the first build)
  // sets it as the JSON would.
  void ReadFields(Component& c, const FileComponent& fc, const std::string& path, bool fresh) {
    if (!fc.fields) return;
    // A tape that plays successfully replaces the JSON read altogether; otherwise the reader below
    // does the work.
    if (fresh && fc.tape && fc.tape->Usable() && fc.tape->Play(c)) return;
    JsonFieldReader reader(*fc.fields, {file.Address(), path}, fc.type->name, faults);
    reader.SetRefSink(&refs);
    reader.SetAssetSink(&assets);
    if (fresh && !fc.tape) {
      size_t faultsBefore = faults.size();
      auto tape = std::make_shared<FieldTape>();
      tape->Record(c, reader, *fc.fields);
      // The tape is kept only if recording added no fault, so a bad read is never replayed. It is
      // stored on the file's component and serves later builds.
      if (faults.size() == faultsBefore) fc.tape = std::move(tape);
    } else {
      c.Fields(reader);
    }
    // Assets can be set at once because they come from the loader's cache, while object references
    // must wait for their targets.
    for (auto& a : assets) *a.field.asset = loader.CachedAs(a.address, *a.field.type, a.field.accepts);
    assets.clear();
  }

  // Matches the exact type: a component of a derived class does not count, nor does one that is no
  // longer alive.
  static Component* FindExact(GameObject& go, const ComponentRegistry::Entry& type) {
    for (const auto& c : go.Components()) {
      const Component& component = *c;
      if (c->IsAlive() && std::type_index(typeid(component)) == type.type) return c.get();
    }
    return nullptr;
  }

  // Fresh objects get new components; an instance root gets its name and any extra components;
  // an override changes the components the prefab already has.
  enum class Mode { Fresh, Instance, Override };

  void Apply(const FileObject& o, GameObject& go, Mode mode) {
    // A fresh object already received its name from GameObject::Create.
    if (o.name && mode != Mode::Fresh) go.SetName(*o.name);
    if (o.active) go.SetActive(*o.active);
    if (o.layer) go.SetLayer(*o.layer);
    if (o.tag) go.SetTag(*o.tag);
    if (o.transform.type) {
      Component* t = FindExact(go, *o.transform.type);
      // A transform of the named type may already be there, whatever the mode. Only one added here
      // counts as fresh and may use the tape.
      bool fresh = !t;
      if (!t) t = o.transform.type->add(go);
      if (t) ReadFields(*t, o.transform, o.path, fresh);
    }
    // Fetched after the typed transform was found or added, so the pose goes to the transform the
    // object ends up with.
    Transform& tr = go.GetTransform();
    if (o.position) tr.SetLocalPosition(*o.position);
    if (o.rotation) tr.SetLocalRotation(*o.rotation);
    if (o.scale) tr.SetLocalScale(*o.scale);
    for (const auto& fc : o.components) {
      // An override edits the component already there; the other modes always add a new one, even
      // if the type is present.
      Component* c = mode == Mode::Override ? FindExact(go, *fc.type) : fc.type->add(go);
      if (!c) continue;
      if (fc.enabled)
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(*fc.enabled);
      // An instance's extra components were just added, so they count as fresh too.
      ReadFields(*c, fc, o.path, mode != Mode::Override);
    }
  }

  // Returns the object even when one of its children failed, so that the caller can destroy the
  // partial tree. Null means nothing is left to destroy.
  GameObject* Build(const FileObject& o, Transform* parent) {
    GameObject* go = nullptr;
    if (!o.prefab.empty()) {
      auto it = file.data->nested.find(o.prefab);
      if (it == file.data->nested.end() || !it->second) {
        faults.push_back({file.Address(), o.path, "prefab", "prefab '" + o.prefab + "' is not loaded"});
        return nullptr;
      }
      std::vector<GameObject*> roots;
      // The nested file gets its own Builder, so its references resolve inside the prefab before
      // this instance changes any names. On failure it has already destroyed its objects and added
      // its faults to the shared list.
      if (!BuildObjectFile(*it->second, parent, loader, roots, faults)) return nullptr;
      go = roots.front();
      // Instance changes come first, so that an override can also reach components the instance
      // has just added to the root.
      Apply(o, *go, Mode::Instance);
      for (const auto& ov : o.overrides) {
        GameObject* target = go;
        if (!ov.target.empty()) {
          // Target paths are relative to the instance root and do not include its name.
          Transform* t = go->GetTransform().Find(ov.target);
          target = t ? &t->GetGameObject() : nullptr;
        }
        if (!target) {
          faults.push_back({file.Address(), o.path, "overrides", "no object '" + ov.target + "' inside the prefab"});
          continue;
        }
        Apply(ov, *target, Mode::Override);
      }
    } else {
      go = GameObject::Create(o.name.value_or("GameObject"), parent);
      go->Reserve(o.components.size(), o.children.size());
      Apply(o, *go, Mode::Fresh);
    }
    for (const auto& c : o.children)
      if (!Build(c, &go->GetTransform())) return go;  // the caller destroys the whole tree
    return go;
  }
};

// The built roots by name (the first of a name wins, as the checks found them).
class BuiltRoots {
 public:
  explicit BuiltRoots(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) byName_.try_emplace(r->GetName(), r);
  }
  GameObject* Find(const std::string& path) const {
    size_t slash = path.find('/');
    // For "Car/Wheel" the slash is at 3: "Car" picks the root and "Wheel" is searched below it.
    // Without a slash, substr takes the whole path.
    auto it = byName_.find(std::string_view(path).substr(0, slash));
    if (it == byName_.end()) return nullptr;
    if (slash == std::string::npos) return it->second;
    Transform* t = it->second->GetTransform().Find(std::string_view(path).substr(slash + 1));
    return t ? &t->GetGameObject() : nullptr;
  }

 private:
  std::unordered_map<std::string_view, GameObject*> byName_;  // views of the objects' names
};

}  // namespace

// Builds nothing live; it fills the file's refChecks and assetChecks and the context's
// dependencies, which FinishObjectFile reads.
void PrepareObjectFile(ObjectFileAsset& file, AssetContext& context) {
  Checker checker{file, context, {}};
  for (const auto& r : file.data->roots) checker.Walk(r);
}

void FinishObjectFile(ObjectFileAsset& file, AssetContext& context) {
  for (const auto& dep : context.dependencies) {
    if (!dep.nested) continue;
    // The cast gives null for a scene or any other asset, and also when nothing is cached, so each
    // of these is reported.
    auto p = std::dynamic_pointer_cast<Prefab>(context.loader.Cached(dep.address));
    if (!p) {
      AssetFault f = dep.where;
      f.reason = "'" + dep.address + "' is not a prefab";
      context.faults.push_back(std::move(f));
      continue;
    }
    // The shared pointer keeps the prefab alive for as long as this file uses it.
    file.data->nested[dep.address] = std::move(p);
  }
  // Later steps walk through the linked prefabs, so they run only when nothing has failed so far.
  if (!context.faults.empty()) return;
  // Caps on what one small file can ask for: a few prefabs that each hold two of the next
  // would build millions of objects (and nest deeper than the builder should recurse).
  file.Count();
  const AssetLimits& limits = AssetLimits::Current();
  if (file.data->nesting > limits.maxPrefabNesting) {
    context.faults.push_back({context.address, file.RootName(), "prefab",
                              "nested prefabs go " + std::to_string(file.data->nesting) + " levels deep; at most " +
                                  std::to_string(limits.maxPrefabNesting) + " are allowed"});
    return;
  }
  if (file.data->depth > limits.maxObjectDepth) {
    context.faults.push_back({context.address, file.RootName(), "children",
                              "objects nest " + std::to_string(file.data->depth) + " levels deep (nested prefabs included); at most " +
                                  std::to_string(limits.maxObjectDepth) + " are allowed"});
    return;
  }
  if (file.data->objectCount > limits.maxObjectsPerInstantiation) {
    // SIZE_MAX is treated as a count too large to state, so the message uses words instead of the
    // number.
    std::string count = file.data->objectCount == SIZE_MAX ? std::string("too many") : std::to_string(file.data->objectCount);
    context.faults.push_back({context.address, {}, {},
                              "would build " + count + " objects (nested prefabs included); at most " +
                                  std::to_string(limits.maxObjectsPerInstantiation) + " per instantiation"});
    return;
  }
  std::vector<View> roots;
  for (const auto& r : file.data->roots) roots.push_back({&r, &file});
  for (const auto& r : roots) CheckInstances(r, context);
  std::unordered_map<const ComponentRegistry::Entry*, std::unique_ptr<Component>> probes;
  std::unique_ptr<Transform> plainTransform;
  // Shared by all reference checks below, so each object's children are gathered at most once.
  ViewIndex index(roots);
  for (const auto& check : file.data->refChecks) {
    View found;
    if (check.path.empty() || !index.Find(SplitPath(check.path), found)) {
      AssetFault f = check.where;
      f.reason = "no object '" + check.path + "' in this file (paths name objects from the top of the file, e.g. \"" +
                 (roots.empty() ? std::string("Root") : ViewName(roots.front())) + "/Child\")";
      context.faults.push_back(std::move(f));
      continue;
    }
    // A reference to the object itself needs only the path to exist.
    if (check.wantsGameObject || !check.accepts) continue;
    if (!plainTransform) plainTransform = std::make_unique<Transform>();
    if (check.accepts(*plainTransform)) continue;  // every object has one
    std::vector<const ComponentRegistry::Entry*> present;
    ViewComponents(found, present);
    bool has = false;
    for (const auto* e : present) {
      auto& probe = probes[e];
      if (!probe) probe = e->make();
      // The field's own test is put to a real component, so it decides what fits rather than a
      // comparison of registered types.
      has = has || check.accepts(*probe);
    }
    if (!has) {
      AssetFault f = check.where;
      f.reason = "'" + check.path + "' has no " + TypeDisplayName(*check.type) + " component";
      context.faults.push_back(std::move(f));
    }
  }
  for (const auto& check : file.data->assetChecks) {
    // Only whether the cache yields a fitting asset matters here; the pointer is fetched again for
    // each build.
    if (context.loader.CachedAs(check.address, *check.type, check.accepts)) continue;
    AssetFault f = check.where;
    f.reason = "asset '" + check.address + "' is not a " + TypeDisplayName(*check.type);
    context.faults.push_back(std::move(f));
  }
}

bool BuildObjectFile(const ObjectFileAsset& file, Transform* parent, AssetLoader& loader,
                     std::vector<GameObject*>& roots, std::vector<AssetFault>& faults) {
  // The list may already hold faults from the caller, so only growth beyond this size counts as
  // failure.
  size_t faultsBefore = faults.size();
  Builder b{file, loader, faults, {}, {}};
  std::vector<GameObject*> built;
  built.reserve(file.data->roots.size());
  for (const auto& r : file.data->roots) {
    GameObject* go = b.Build(r, parent);
    // A partly built tree is kept in the list too, so that the cleanup below destroys it.
    if (go) built.push_back(go);
    if (faults.size() > faultsBefore) break;
  }
  // References wait until every root is built, since they may point forward or into another root.
  if (faults.size() == faultsBefore && !b.refs.empty()) {
    BuiltRoots byName(built);
    for (auto& ref : b.refs) {
      GameObject* target = byName.Find(ref.path);
      // The path gives an object; find then picks what the field wants from it, or null if it has
      // nothing suitable.
      Object* o = target ? ref.ref.find(*target) : nullptr;
      if (o) {
        ref.ref.Set(o);
        continue;
      }
      AssetFault f = ref.where;
      f.reason = target ? "'" + ref.path + "' has no " + TypeDisplayName(*ref.ref.type) + " component"
                        : "no object '" + ref.path + "' in this file";
      faults.push_back(std::move(f));
    }
  }
  if (faults.size() > faultsBefore) {
    // Covers faults from building and from references alike, so the caller's roots are untouched
    // on failure.
    GameObject::DestroyTrees(built);
    return false;
  }
  // Appends, leaving entries the caller already had in place.
  roots.insert(roots.end(), built.begin(), built.end());
  return true;
}

}  // namespace engine
