// Loading scene files and instantiating cached prefabs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

namespace {

// Component with one field each of int, float, vector, string and object reference, so loading
// exercises all five kinds. The names given to the visitor are the keys Objects writes under
// "fields", so a rename has to be made in both places.
class BenchItem : public engine::Behaviour {
  ENGINE_COMPONENT(BenchItem)
  void Fields(engine::FieldVisitor& v) override {
    v("mValue", mValue);
    v("mSpeed", mSpeed);
    v("mOffset", mOffset);
    v("mLabel", mLabel);
    v("mOwner", mOwner);
  }
  int mValue = 0;
  float mSpeed = 0;
  glm::vec3 mOffset{0};
  std::string mLabel;
  engine::Ref<engine::GameObject> mOwner;
};
ENGINE_REGISTER_COMPONENT(BenchItem);

// `groups` roots with `perGroup - 1` children each; every object has a transform and a
// component with five fields, one of them a reference to its group's root.
nlohmann::json Objects(int groups, int perGroup) {
  nlohmann::json roots = nlohmann::json::array();
  for (int g = 0; g < groups; ++g) {
    std::string rootName = "Chunk" + std::to_string(g);
    nlohmann::json children = nlohmann::json::array();
    // Starts at 1 because the root counts towards perGroup: 40 groups of 50 give 40 roots and
    // 1,960 children, 2,000 objects in all.
    for (int i = 1; i < perGroup; ++i)
      children.push_back({{"name", "Coin" + std::to_string(i)},
                          {"transform", {{"position", {i % 3 - 1, 0.5, i * 2.0}}}},
                          {"components",
                           {{{"type", "BenchItem"},
                             {"fields",
                              {{"mValue", i}, {"mSpeed", 1.5}, {"mOffset", {0, 1, 0}}, {"mLabel", "coin"},
                               {"mOwner", rootName}}}}}}});
    roots.push_back({{"name", rootName},
                     {"transform", {{"position", {0, 0, g * 100.0}}}},
                     {"components", {{{"type", "BenchItem"}, {"fields", {{"mValue", g}}}}}},
                     {"children", children}});
  }
  return roots;
}

// Headless engine reading its assets from one folder, shared by the benchmarks here. Member order
// matters: host is built before loader, which is a reference to a system inside that host's
// engine.
struct BenchWorld {
  std::string dir;
  engine::HeadlessHost host;
  engine::AssetLoader& loader;

  // Static because it runs in the initializer list, before the host exists.
  static engine::EngineConfig Config(const std::string& dir) {
    engine::EngineConfig c;
    c.assetsDir = dir;
    c.dataDir = dir + "/data";
    c.seed = 1;
    return c;
  }
  explicit BenchWorld(const std::string& folder)
      : dir(folder), host(Config(folder)), loader(host.GetEngine().System<engine::AssetLoader>()) {
    engine::Log::SetMinLevel(engine::LogLevel::Error);
  }
  // An existing folder is accepted, so repeated runs reuse the same one and Write replaces the old
  // files.
  static std::string MakeFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything loads it.
  void Write(const std::string& file, const nlohmann::json& j) { std::ofstream(dir + "/" + file) << j.dump(2); }
  // Empties the active scene between iterations. Destroying the roots is followed by one host
  // step, the frame in which they are freed.
  void Clear() {
    engine::GameObject::DestroyTrees(host.GetEngine().Scenes().ActiveScene().RootObjects());
    host.Step();
  }
};

void BM_LoadScene2000(benchmark::State& state) {
  BenchWorld world(BenchWorld::MakeFolder("runner-bench-scene"));
  world.Write("Level.scene", {{"objects", Objects(40, 50)}});
  for (auto _ : state) {
    // Drops the cached asset so that each iteration measures reading and parsing the file as well
    // as building the scene.
    world.loader.Evict("Level.scene");
    auto scene = world.loader.LoadNow<engine::SceneAsset>("Level.scene");
    // The && skips the build when loading returned nothing, so a null scene is never dereferenced.
    bool ok = scene && world.loader.BuildScene(*scene);
    benchmark::DoNotOptimize(ok);
    // The count check and the cleanup stay outside the measured time.
    state.PauseTiming();
    if (!ok || world.host.GetEngine().Scenes().ActiveScene().ObjectCount() != 2000) state.SkipWithError("scene did not build");
    world.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

// 20,000 roots, each with a reference to the scene's camera: resolving references must not
// scan the roots once per reference.
void BM_LoadSceneRefs20000(benchmark::State& state) {
  constexpr int kRoots = 20000;
  BenchWorld world(BenchWorld::MakeFolder("runner-bench-scene-refs"));
  nlohmann::json roots = nlohmann::json::array();
  // Makes 19,999 items; the camera added after the loop brings the total to kRoots, which the
  // object count is checked against.
  for (int i = 1; i < kRoots; ++i)
    roots.push_back({{"name", "Item" + std::to_string(i)},
                     {"components", {{{"type", "BenchItem"}, {"fields", {{"mValue", i}, {"mOwner", "Camera"}}}}}}});
  roots.push_back({{"name", "Camera"}});  // last: the one a scan by name reaches last
  world.Write("Refs.scene", {{"objects", roots}});
  for (auto _ : state) {
    world.loader.Evict("Refs.scene");
    auto scene = world.loader.LoadNow<engine::SceneAsset>("Refs.scene");
    bool ok = scene && world.loader.BuildScene(*scene);
    benchmark::DoNotOptimize(ok);
    state.PauseTiming();
    if (!ok || world.host.GetEngine().Scenes().ActiveScene().ObjectCount() != kRoots) state.SkipWithError("scene did not build");
    world.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSceneRefs20000)->Unit(benchmark::kMillisecond);

// Measures instantiation alone: the prefab, one root with 99 children, is written and loaded once
// before the loop.
void BM_InstantiatePrefab100(benchmark::State& state) {
  BenchWorld world(BenchWorld::MakeFolder("runner-bench-prefab"));
  world.Write("Chunk.prefab", {{"root", Objects(1, 100)[0]}});
  auto prefab = world.loader.LoadNow<engine::Prefab>("Chunk.prefab");
  // SkipWithError does not leave the function, which is why the loop tests the pointer again
  // before dereferencing it.
  if (!prefab) state.SkipWithError("prefab did not load");
  int built = 0;
  for (auto _ : state) {
    engine::GameObject* go = prefab ? world.loader.Instantiate(*prefab) : nullptr;
    benchmark::DoNotOptimize(go);
    // Clearing after every 50 copies holds the scene to about 5,000 objects without pausing the
    // timer on each iteration.
    if (++built == 50) {
      state.PauseTiming();
      world.Clear();
      built = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiatePrefab100)->Unit(benchmark::kMicrosecond);

}  // namespace
