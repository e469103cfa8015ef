// The Prefab and Scene asset kinds.
#include "engine/assets/AssetKinds.h"
#include "engine/assets/ObjectFile.h"
#include "engine/assets/SceneBuilder.h"

namespace engine {
namespace {

// T is the concrete asset class; the casts in prepare and finish rely on it deriving from
// ObjectFileAsset, as Prefab and SceneAsset do.
template <class T>
AssetKind ObjectFileKind(const char* name, const char* extension, bool prefab) {
  return {
      .name = name,
      .extensions = {extension},
      .parse =
          [prefab](const ParseInput& in, ParseOutput& out) {
            auto asset = std::make_shared<T>();
            // Faults are collected rather than thrown, and the asset is handed over even when some
            // were found.
            ParseObjectFile(in.address, in.bytes, prefab, *asset->data, out.faults);
            out.asset = std::move(asset);
          },
      .prepare = [](Asset& a, AssetContext& c) { PrepareObjectFile(static_cast<ObjectFileAsset&>(a), c); },
      .finish = [](Asset& a, AssetContext& c) { FinishObjectFile(static_cast<ObjectFileAsset&>(a), c); },
  };
}

// The initializer's call does the registering during static initialization; the bool only gives it
// a place to run.
[[maybe_unused]] const bool kPrefabKind = AssetKinds::Register(ObjectFileKind<Prefab>("Prefab", ".prefab", true));
[[maybe_unused]] const bool kSceneKind = AssetKinds::Register(ObjectFileKind<SceneAsset>("Scene", ".scene", false));

}  // namespace
}  // namespace engine
