// What a hostile or careless folder can ask of the loader: deep chains, huge counts, numbers no
// double holds, requesters that die before their load completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <pthread.h>
#include <unistd.h>

#include "TestComponents.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLimits.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/LoadBudget.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh assets folder of its own per test (tests run in parallel processes).
struct Folder {
  fs::path root;
  explicit Folder(const std::string& name) {
    root = fs::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    Write("ProjectSettings.json", "{}");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& address, const std::string& text) const {
    fs::path p = root / address;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  EngineConfig Config() const {
    EngineConfig c;
    c.assetsDir = root.string();
    c.dataDir = (root / ".data").string();
    c.seed = 1;
    return c;
  }
};

// Restores the caps a test changes.
struct LimitsScope {
  AssetLimits saved = AssetLimits::Current();
  ~LimitsScope() { AssetLimits::Current() = saved; }
};

std::string Chain(int i) { return "Chain/P" + std::to_string(i) + ".prefab"; }

// P0 -> P1 -> ... -> P(n-1): each holds the next, nested or named by an asset field.
void WriteChain(const Folder& f, int n, bool nested) {
  for (int i = 0; i < n; ++i) {
    std::string body = "{\"root\": {\"name\": \"P" + std::to_string(i) + "\"";
    if (i + 1 < n) {
      if (nested)
        body += ", \"children\": [{\"prefab\": \"" + Chain(i + 1) + "\"}]";
      else
        body += ", \"components\": [{\"type\": \"TestMover\", \"fields\": {\"mSpawn\": \"" + Chain(i + 1) + "\"}}]";
    }
    f.Write(Chain(i), body + "}}");
  }
}

}  // namespace

// Files waiting on one another finish one after another, not by recursion. Run on a thread with a
// small stack: a loader needs under 100 KiB of it, while one that finished each file from inside
// the finish of the file it waits on would need about 0.7 KiB more per file of the chain (a debug
// build's frames), so 1000 files overflow it nearly three times over.
constexpr int kChainLength = 1000;
constexpr size_t kChainStackBytes = size_t{256} << 10;

void LongChains() {
  Folder f("chains");
  WriteChain(f, kChainLength, false);
  {
    HeadlessHost host(f.Config());
    auto& loader = host.GetEngine().System<AssetLoader>();
    int calls = 0;
    std::shared_ptr<Prefab> got;
    loader.Load<Prefab>(Chain(0), [&](std::shared_ptr<Prefab> p) {
      ++calls;
      got = p;
    });
    for (int i = 0; i < 10 && loader.Busy(); ++i) host.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got);
    EXPECT_TRUE(loader.Cached(Chain(kChainLength - 1)));
  }
  {
    // Loaded at once on this thread, as the checker and the cached-prefab path do.
    HeadlessHost host(f.Config());
    EXPECT_TRUE(host.GetEngine().System<AssetLoader>().LoadNow<Prefab>(Chain(0)));
  }
  // Nested ones stop at the nesting cap with a named fault, each level in a short message. Their
  // files still all load, each finishing only once the one it holds has: the longest wait of all.
  Folder deep("nested-chain");
  WriteChain(deep, kChainLength, true);
  for (bool now : {false, true}) {
    HeadlessHost host(deep.Config());
    auto& loader = host.GetEngine().System<AssetLoader>();
    LogCapture log;
    bool called = false;
    if (now) {
      EXPECT_FALSE(loader.LoadNow<Prefab>(Chain(0)));
    } else {
      loader.InstantiatePrefab(Chain(0), [&](GameObject* go) {
        called = true;
        EXPECT_FALSE(go);
      });
      for (int i = 0; i < 10 && loader.Busy(); ++i) host.Step();
      EXPECT_TRUE(called);
    }
    int cap = AssetLimits::Current().maxPrefabNesting;
    const auto& atCap = loader.Faults(Chain(kChainLength - 2 - cap));
    ASSERT_FALSE(atCap.empty());
    EXPECT_NE(atCap.front().reason.find("nested prefabs go 65 levels deep; at most 64"), std::string::npos)
        << atCap.front().ToString();
    const auto& top = loader.Faults(Chain(0));
    ASSERT_FALSE(top.empty());
    EXPECT_NE(top.front().reason.find("levels deep"), std::string::npos);
    EXPECT_LT(top.front().reason.size(), 300u) << "a failure passed up the chain names its first cause only";
    EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().ObjectCount(), 0u);
  }
}

TEST(LoaderLimits, LongChainsFinishWithoutRecursion) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kChainStackBytes);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, [](void*) -> void* { LongChains(); return nullptr; }, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  // Within the cap the same chain builds. Building does nest, once per level up to the cap, so it
  // runs on the main thread's stack.
  Folder ok("nested-ok");
  WriteChain(ok, 60, true);
  HeadlessHost host(ok.Config());
  GameObject* root = host.GetEngine().System<AssetLoader>().InstantiateNow(Chain(0));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->GetTransform().Find("P1/P2/P3"));
}

// A few small prefabs, each holding two instances of the next, would build 2^n objects.
TEST(LoaderLimits, InstantiationsAreCappedInObjects) {
  Folder f("doubling");
  constexpr int kLevels = 25;
  for (int i = 0; i < kLevels; ++i) {
    std::string next = "D/P" + std::to_string(i + 1) + ".prefab";
    std::string children = i + 1 < kLevels ? "[{\"prefab\": \"" + next + "\", \"name\": \"A\"}, {\"prefab\": \"" + next +
                                                 "\", \"name\": \"B\"}]"
                                           : "[]";
    f.Write("D/P" + std::to_string(i) + ".prefab", "{\"root\": {\"name\": \"P\", \"children\": " + children + "}}");
  }
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  EXPECT_FALSE(loader.InstantiateNow("D/P0.prefab"));
  ASSERT_FALSE(loader.Faults("D/P0.prefab").empty());
  EXPECT_EQ(loader.Faults("D/P7.prefab").front().ToString(),
            "D/P7.prefab: would build 262143 objects (nested prefabs included); at most 200000 per instantiation");
  // A smaller one of the same family is fine.
  GameObject* go = loader.InstantiateNow("D/P10.prefab");
  ASSERT_TRUE(go);
  EXPECT_EQ(loader.LoadNow<Prefab>("D/P10.prefab")->ObjectCount(), (1u << 15) - 1);
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().ObjectCount(), (1u << 15) - 1);
}

// Files above the size cap are refused before they are read; folders are not files.
TEST(LoaderLimits, OversizedFilesAndFoldersAreRefused) {
  LimitsScope limits;
  Folder f("sizes");
  f.Write("Data/Big.txt", std::string(2000, 'x'));
  f.Write("Data/Small.txt", "ok");
  fs::create_directories(f.root / "Data" / "Dir.txt");
  AssetLimits::Current().maxFileBytes = 1000;
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  EXPECT_FALSE(loader.LoadNow<TextAsset>("Data/Big.txt"));
  EXPECT_EQ(loader.Faults("Data/Big.txt").front().reason,
            "file too large: 2000 bytes; asset files are limited to 1000 bytes");
  EXPECT_FALSE(loader.LoadNow<TextAsset>("Data/Dir.txt"));
  EXPECT_NE(loader.Faults("Data/Dir.txt").front().reason.find("is not a plain file"), std::string::npos);
  EXPECT_TRUE(loader.LoadNow<TextAsset>("Data/Small.txt"));
}

// A requester destroyed before its load completes hears nothing, and nothing is built for it.
TEST(LoaderLimits, CompletionsBoundToADestroyedOwnerAreDropped) {
  HeadlessHost host([] {
    EngineConfig c;
    c.assetsDir = GoodAssets();
    c.dataDir = testing::TempDir() + "/assets-owner-data";
    c.seed = 1;
    return c;
  }());
  auto& loader = host.GetEngine().System<AssetLoader>();
  GameObject* owner = GameObject::Create("Requester");
  GameObject* keeper = GameObject::Create("Keeper");
  int dropped = 0, kept = 0, scenes = 0;
  loader.Load<TextAsset>("Data/Notes.txt", owner, [&](std::shared_ptr<TextAsset>) { ++dropped; });
  loader.Load<TextAsset>("Data/Missing.txt", owner, [&](std::shared_ptr<TextAsset>) { ++dropped; });
  loader.InstantiatePrefab("Prefabs/Coin.prefab", owner, [&](GameObject*) { ++dropped; });
  loader.Load<TextAsset>("Data/Notes.txt", keeper, [&](std::shared_ptr<TextAsset> t) { kept += t != nullptr; });
  size_t before = host.GetEngine().Scenes().ActiveScene().ObjectCount();
  LogCapture quiet;
  GameObject::Destroy(owner);
  host.RunFrames(3);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().ObjectCount(), before - 1) << "no coin was built for the dead owner";

  // An owner alive at completion is called; a cached asset is still delivered later.
  loader.InstantiatePrefab("Prefabs/Coin.prefab", keeper, [&](GameObject* go) { kept += go != nullptr; });
  GameObject* late = GameObject::Create("Late");
  loader.LoadScene("Levels/Example.scene", late, [&](bool) { ++scenes; });
  GameObject::Destroy(late);
  host.RunFrames(3);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(scenes, 0);
}

// A number beyond a double's range is a named fault at every JSON entry point, never an abort.
TEST(LoaderLimits, NumbersBeyondDoubleRangeAreFaults) {
  Folder f("huge-numbers");
  f.Write("catalog.json", "{\"addresses\": {\"Notes\": 1e400}}");
  f.Write("Levels/Huge.scene", "{\"objects\": [{\"name\": \"A\", \"transform\": {\"position\": [1e400, 0, 0]}}]}");
  f.Write("Data/Notes.txt", "x");
  LogCapture log;
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "catalog.json: unreadable JSON: number overflow parsing '1e400'"));
  EXPECT_FALSE(loader.LoadNow<SceneAsset>("Levels/Huge.scene"));
  ASSERT_FALSE(loader.Faults("Levels/Huge.scene").empty());
  EXPECT_NE(loader.Faults("Levels/Huge.scene").front().reason.find("1e400"), std::string::npos);

  // A float field beyond a float's range is refused rather than read as infinity.
  f.Write("Prefabs/Fast.prefab", R"({"root": {"name": "A", "components": [{"type": "TestMover", "fields": {"mSpeed": 1e39}}]}})");
  EXPECT_FALSE(loader.LoadNow<Prefab>("Prefabs/Fast.prefab"));
  EXPECT_EQ(loader.Faults("Prefabs/Fast.prefab").front().ToString(),
            "Prefabs/Fast.prefab: A: TestMover.mSpeed: the number 1e+39 is out of range for a number (at most about 3.4e38)");

  std::string error;
  EXPECT_FALSE(AnimatorController::Parse("{\"layers\": [{\"weight\": 1e400}]}", error));
  EXPECT_EQ(error, "not valid JSON: number overflow parsing '1e400'");
}

// simdjson's element count stops at 0xFFFFFF; a longer list or object is still counted, and read,
// whole. simdjson keeps that count in bits 32-55 of the tape word that opens the list or object.
// Sixteen million elements take seconds to build and walk, so a short document is made to look
// saturated instead: those bits are set to the cap, which simdjson's own size() then reports.
TEST(LoaderLimits, ListsLongerThanTheSaturatingCountReadWhole) {
  constexpr uint64_t kCap = 0xFFFFFF;
  simdjson::dom::parser parser;
  JsonValue root;
  ASSERT_EQ(parser.parse(std::string(R"({"mSteps": [4, 5, 6]})")).get(root), simdjson::SUCCESS);
  uint64_t* tape = parser.doc.tape.get();
  const size_t end = tape[0] & 0xFFFFFFFFFFFFFF;  // the root word points at its closing twin
  int opened = 0;
  for (size_t i = 1; i < end; ++i) {
    const char kind = static_cast<char>(tape[i] >> 56);
    if (kind != '[' && kind != '{') continue;  // the numbers here are too small to pass for one
    ASSERT_EQ((tape[i] >> 32) & kCap, kind == '[' ? 3u : 1u) << "the tape keeps its counts elsewhere now";
    tape[i] |= kCap << 32;
    ++opened;
  }
  ASSERT_EQ(opened, 2);
  JsonValue steps;
  ASSERT_TRUE(JsonMember(root, "mSteps", steps));
  ASSERT_EQ(AsArray(steps).size(), kCap);
  ASSERT_EQ(AsObject(root).size(), kCap);
  EXPECT_EQ(JsonCount(AsArray(steps)), 3u);
  EXPECT_EQ(JsonCount(AsObject(root)), 1u);
  // Through a component's list field, which is sized by that count.
  TestMover mover;
  std::vector<AssetFault> faults;
  JsonFieldReader reader(root, {"long.json", {}}, "TestMover", faults);
  mover.Fields(reader);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(mover.mSteps, (std::vector<int>{4, 5, 6}));
}

// An image is decoded only by the decoder its extension names, and only once its header's size
// is within the texture caps.
TEST(LoaderLimits, ImagesDecodeByExtensionWithinTheSizeCaps) {
  // A 28-byte TGA that declares 20035 x 18757 pixels.
  std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(20035 & 255), char(20035 >> 8), char(18757 & 255),
                     char(18757 >> 8), 32, 8};
  tga += std::string(10, '\x7f');
  std::string png;
  {
    std::ifstream in(GoodAssets() + "/UI/dots.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  Folder f("images");
  f.Write("UI/Huge.tga", tga);
  f.Write("UI/Huge.png", tga);
  f.Write("UI/Dots.png", png);
  f.Write("UI/Dots.bmp", png);
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  struct Case {
    std::string address, reason;
  };
  for (const Case& c : std::vector<Case>{
           {"UI/Huge.tga", "image of 20035 x 18757 pixels; textures are limited to 8192 pixels a side and 16777216 pixels in all"},
           {"UI/Huge.png", "not a PNG file"},
           {"UI/Dots.bmp", "not a BMP file (it is PNG)"},
       }) {
    EXPECT_FALSE(loader.LoadNow<Texture>(c.address)) << c.address;
    ASSERT_FALSE(loader.Faults(c.address).empty()) << c.address;
    EXPECT_EQ(loader.Faults(c.address).front().reason, c.reason);
  }
  auto dots = loader.LoadNow<Texture>("UI/Dots.png");
  ASSERT_TRUE(dots);
  EXPECT_EQ(dots->Pixels().size(), static_cast<size_t>(dots->Width() * dots->Height() * 4));
  EXPECT_EQ(dots->Pixels()[0], 255);
}

TEST(LoaderLimits, MeshesAreCappedInVerticesAndCorners) {
  LimitsScope limits;
  AssetLimits::Current().maxMeshVertices = 4;
  AssetLimits::Current().maxMeshIndices = 6;
  Folder f("meshes");
  f.Write("M/Quad.mesh", R"({"positions": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "indices": [0,1,2, 0,2,3]})");
  f.Write("M/Five.mesh", R"({"positions": [[0,0,0],[1,0,0],[1,1,0],[0,1,0],[2,2,0]], "indices": [0,1,2]})");
  f.Write("M/Fan.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4 1 2 3 4\n");
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  EXPECT_TRUE(loader.LoadNow<Mesh>("M/Quad.mesh"));
  EXPECT_FALSE(loader.LoadNow<Mesh>("M/Five.mesh"));
  EXPECT_NE(loader.Faults("M/Five.mesh").front().reason.find("5 vertices; a mesh has at most 4"), std::string::npos)
      << loader.Faults("M/Five.mesh").front().ToString();
  EXPECT_FALSE(loader.LoadNow<Mesh>("M/Fan.obj"));
  EXPECT_NE(loader.Faults("M/Fan.obj").front().reason.find("more vertices or triangle corners than a mesh may have"),
            std::string::npos)
      << loader.Faults("M/Fan.obj").front().ToString();
}

// Deep trees, spread over prefabs that are each well within the nesting cap, are capped too:
// building and destroying a tree recurse through it.
TEST(LoaderLimits, ObjectDepthIsCappedThroughNestedPrefabs) {
  Folder f("depth");
  constexpr int kFiles = 10, kLevels = 30;
  for (int i = 0; i < kFiles; ++i) {
    std::string tail = i + 1 < kFiles ? "{\"prefab\": \"" + Chain(i + 1) + "\"}" : "{\"name\": \"Leaf\"}";
    for (int l = 0; l < kLevels; ++l) tail = "{\"name\": \"L" + std::to_string(l) + "\", \"children\": [" + tail + "]}";
    f.Write(Chain(i), "{\"root\": " + tail + "}");
  }
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  EXPECT_FALSE(loader.InstantiateNow(Chain(0)));
  EXPECT_NE(loader.Faults(Chain(1)).front().reason.find("objects nest 271 levels deep (nested prefabs included); at most 256"),
            std::string::npos)
      << loader.Faults(Chain(1)).front().ToString();
  EXPECT_TRUE(loader.InstantiateNow(Chain(2)));
}

namespace {

// An uncompressed 32-bit TGA of w x h pixels.
std::string Tga(int w, int h) {
  std::string t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(w & 255), char(w >> 8), char(h & 255), char(h >> 8), 32, 8};
  return t + std::string(static_cast<size_t>(w * h * 4), '\x40');
}

// Five objects: a root and four children.
constexpr const char* kFive =
    R"({"root": {"name": "P", "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}})";

void StepUntilIdle(HeadlessHost& host) {
  for (int i = 0; i < 10 && host.GetEngine().System<AssetLoader>().Busy(); ++i) host.Step();
}

}  // namespace

// The object cap holds for a scene in all, not only for one file: what the scene file builds
// and every prefab instantiated into it afterwards (a road laying out chunks) share it; a tree
// gives its share back when it dies, and the next scene starts afresh.
TEST(LoaderLimits, ObjectsAreCappedPerSceneInAll) {
  LimitsScope limits;
  AssetLimits::Current().maxObjectsPerScene = 10;
  Folder f("scene-objects");
  f.Write("P.prefab", kFive);
  f.Write("L.scene", R"({"objects": [{"prefab": "P.prefab"}, {"prefab": "P.prefab", "name": "Q"}]})");
  HeadlessHost host(f.Config());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  GameObject* first = loader.InstantiateNow("P.prefab");
  ASSERT_TRUE(first);
  ASSERT_TRUE(loader.InstantiateNow("P.prefab", &first->GetTransform())) << "exactly at the cap";
  EXPECT_FALSE(loader.InstantiateNow("P.prefab")) << "one tree past it";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "P.prefab: would build 5 more objects into scene 'Untitled', which holds 10 "
                                            "built from files; at most 10 per scene or level in all"));
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().ObjectCount(), 10u) << "nothing of the refused tree is built";
  Object::Destroy(first);
  EXPECT_TRUE(loader.InstantiateNow("P.prefab")) << "both trees gave their share back";

  // A level: its own ten objects fill the budget, so nothing more is built into it.
  bool loaded = false;
  loader.LoadScene("L.scene", [&](bool ok) { loaded = ok; });
  StepUntilIdle(host);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loader.BudgetOf(host.GetEngine().Scenes().ActiveScene()).Objects(), 10u);
  GameObject* road = GameObject::Find("Q");
  ASSERT_TRUE(road);
  EXPECT_FALSE(loader.InstantiateNow("P.prefab", &road->GetTransform()));
  AssetLimits::Current().maxObjectsPerScene = 15;
  EXPECT_TRUE(loader.InstantiateNow("P.prefab", &road->GetTransform()));
  // The persistent scene has a budget of its own.
  GameObject* kept = GameObject::Create("Kept");
  GameObject::DontDestroyOnLoad(kept);
  EXPECT_TRUE(loader.InstantiateNow("P.prefab", &kept->GetTransform()));
}

// Decoded bytes are capped per scene load in all: images at width x height x 4 before they are
// decoded, objects at their estimate. A refusal belongs to that load, not to the file: the
// image loads again for a load with room.
TEST(LoaderLimits, DecodedBytesAreCappedPerSceneLoad) {
  Folder f("scene-bytes");
  f.Write("UI/A.tga", Tga(16, 16));
  f.Write("UI/B.tga", Tga(16, 16));
  f.Write("L.scene", R"({"objects": [
      {"name": "A", "components": [{"type": "RectTransform"}, {"type": "RawImage", "fields": {"texture": "UI/A.tga"}}]},
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "RawImage", "fields": {"texture": "UI/B.tga"}}]}]})");
  // Two images of 1024 bytes and two objects at their estimate.
  const uint64_t need = 2 * 1024 + 2 * LoadBudget::kObjectBytes;
  struct Case {
    uint64_t cap;
    std::string fault;  // empty: loads
  };
  for (const Case& c : std::vector<Case>{
           {need, ""},
           {need - 1, "L.scene: would build 2 more objects into scene 'L.scene' (2048 bytes at 1024 each), which has "
                      "taken 2048; a scene load may take at most 4095 bytes in all"},
           {2047, "would decode 1024 more bytes for scene 'L.scene', which has taken 1024; a scene load may decode at most "
                  "2047 bytes in all"},
       }) {
    LimitsScope limits;
    AssetLimits::Current().maxSceneBytes = c.cap;
    HeadlessHost host(f.Config());
    auto& loader = host.GetEngine().System<AssetLoader>();
    LogCapture log;
    int calls = 0;
    bool loaded = false;
    loader.LoadScene("L.scene", [&](bool ok) {
      ++calls;
      loaded = ok;
    });
    StepUntilIdle(host);
    EXPECT_EQ(calls, 1) << c.cap;
    EXPECT_EQ(loaded, c.fault.empty()) << c.cap;
    if (c.fault.empty()) {
      EXPECT_EQ(loader.BudgetOf(host.GetEngine().Scenes().ActiveScene()).Bytes(), need);
      continue;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.fault)) << c.cap;
    AssetLimits::Current().maxSceneBytes = need;
    EXPECT_TRUE(loader.LoadNow<Texture>("UI/A.tga") && loader.LoadNow<Texture>("UI/B.tga")) << c.cap;
  }
}
