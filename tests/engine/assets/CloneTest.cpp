/*
 * Copies a live object tree in three ways: directly with Instantiate, through a field writer and
 * reader, and through a prefab file on disk. The hard part in each is references. One that points
 * inside the tree must end up on the matching object of the copy, while one that points outside is
 * kept by Instantiate and left out of a written prefab. The JSON route turns objects into paths,
 * which the reader gives back as pending references.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/ObjectFileWriter.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// Starts from the good asset folder; the prefab test below replaces assetsDir before it builds its
// host.
EngineConfig Config() {
  EngineConfig c;
  c.assetsDir = GoodAssets();
  c.dataDir = testing::TempDir() + "/assets-tests-data";
  c.seed = 1;
  return c;
}

}  // namespace

TEST(Clone, CopiesTheTreeAndRemapsReferencesInsideIt) {
  HeadlessHost host(Config());
  GameObject* outside = GameObject::Create("Outside");
  GameObject* chunk = GameObject::Create("Chunk");
  chunk->SetLayer(9);
  chunk->GetTransform().SetLocalPosition({0, 0, 30});
  auto* marker = chunk->AddComponent<TestMarker>();
  marker->mId = 4;
  GameObject* coin = GameObject::Create("Coin", &chunk->GetTransform());
  coin->SetActive(false);
  auto* mover = coin->AddComponent<TestMover>();
  mover->mSpeed = 7;
  mover->mSteps = {5, 6};
  mover->mLane = TestLane::Left;
  mover->mTarget = chunk;      // inside the copied tree
  mover->mMarker = marker;     // inside
  mover->SetEnabled(false);
  auto* far = outside->AddComponent<TestMover>();
  far->mTarget = coin;
  auto* back = chunk->AddComponent<TestMover>();
  back->mTarget = outside;     // outside: kept as it is

  // Called on the class with a live object: no file or loader is involved.
  GameObject* copy = AssetLoader::Instantiate(*chunk);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, chunk);
  EXPECT_EQ(copy->GetName(), "Chunk");
  EXPECT_EQ(copy->GetLayer(), 9);
  EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(0, 0, 30));
  EXPECT_EQ(copy->GetComponent<TestMarker>()->mId, 4);
  // The target is not part of the copied tree, so original and copy point at the same object.
  EXPECT_EQ(copy->GetComponent<TestMover>()->mTarget.Get(), outside);

  Transform* copiedCoin = copy->GetTransform().Find("Coin");
  ASSERT_TRUE(copiedCoin);
  EXPECT_FALSE(copiedCoin->GetGameObject().ActiveSelf());
  auto* m = copiedCoin->GetGameObject().GetComponent<TestMover>();
  ASSERT_TRUE(m);
  EXPECT_NE(m, mover);
  EXPECT_FLOAT_EQ(m->mSpeed, 7);
  EXPECT_EQ(m->mSteps, (std::vector<int>{5, 6}));
  EXPECT_EQ(m->mLane, TestLane::Left);
  EXPECT_FALSE(m->Enabled());
  // The coin pointed at chunk, the root of the source tree, so the copied coin must point at the
  // root of the copy.
  EXPECT_EQ(m->mTarget.Get(), copy);
  EXPECT_EQ(m->mMarker.Get(), copy->GetComponent<TestMarker>());
  EXPECT_EQ(back->awakes, 1);
  // The original had already woken once. A copy that took over its count would show 2 here, and
  // one never woken would show 0.
  EXPECT_EQ(copy->GetComponent<TestMover>()->awakes, 1);

  // Under a parent.
  GameObject* road = GameObject::Create("Road");
  GameObject* second = AssetLoader::Instantiate(*chunk, &road->GetTransform());
  EXPECT_EQ(second->ParentObject(), road);
}

TEST(Clone, WriterOutputReadsBackToTheSameFields) {
  HeadlessHost host(Config());
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", &root->GetTransform());
  auto* marker = child->AddComponent<TestMarker>();
  auto* src = root->AddComponent<TestMover>();
  src->mSpeed = 2.5f;
  src->mCoins = 1LL << 40;
  // The quotes have to be escaped in the text and restored by the parser.
  src->mLabel = "a \"quoted\" name";
  src->mTint = {0.25f, 0.5f, 0.75f, 1};
  src->mLane = TestLane::Right;
  src->mPath = {{1, 2, 3}};
  src->mMarker = marker;
  src->mTarget = nullptr;
  // Sets the address alone, with no asset loaded: the address is what is written and read back.
  src->mNotes.address = "Data/Notes.txt";

  nlohmann::json out;
  // The callback names an object for the writer. The path is given by hand here and matches the
  // tree built above, where the marker sits on Child under Root.
  JsonFieldWriter writer(out, [&](Object* o) -> std::optional<std::string> {
    if (o == marker) return "Root/Child";
    return std::nullopt;
  });
  src->Fields(writer);
  EXPECT_EQ(out["mMarker"], "Root/Child");
  EXPECT_TRUE(out["mTarget"].is_null());
  EXPECT_EQ(out["mLane"], "Right");

  auto* dst = GameObject::Create("Other")->AddComponent<TestMover>();
  std::vector<AssetFault> faults;
  std::vector<PendingRef> refs;
  AssetFault broken;
  // Goes through dump and Parse, so the fields are read from real JSON text and not from the
  // object in memory.
  auto doc = JsonDocument::Parse(out.dump(), "memory", broken);
  ASSERT_TRUE(doc);
  JsonFieldReader reader(doc->Root(), {"memory", "Other"}, "TestMover", faults);
  // With a sink set, references are not looked up but collected as paths. That is why the test
  // reads refs and not dst->mMarker.
  reader.SetRefSink(&refs);
  dst->Fields(reader);
  // Has to follow Fields, since that visit is what tells the reader which members the type knows.
  // A member written but not visited would end up in faults.
  reader.ReportUnknownMembers("TestMover");
  EXPECT_TRUE(faults.empty());
  EXPECT_FLOAT_EQ(dst->mSpeed, 2.5f);
  EXPECT_EQ(dst->mCoins, 1LL << 40);
  EXPECT_EQ(dst->mLabel, src->mLabel);
  EXPECT_EQ(dst->mTint, src->mTint);
  EXPECT_EQ(dst->mLane, TestLane::Right);
  EXPECT_EQ(dst->mPath, src->mPath);
  EXPECT_EQ(dst->mNotes.address, "Data/Notes.txt");
  // One entry, for mMarker; the null mTarget leaves nothing to look up.
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].path, "Root/Child");
}

TEST(Clone, AWrittenTreeLoadsBackAsAPrefab) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / "assets-writer";
  fs::create_directories(dir);
  fs::copy_file(GoodAssets() + "/ProjectSettings.json", dir / "ProjectSettings.json", fs::copy_options::overwrite_existing);
  EngineConfig config = Config();
  // Set before the host is built, since the host takes its config at construction.
  config.assetsDir = dir.string();
  HeadlessHost host(config);
  auto& loader = host.GetEngine().System<AssetLoader>();

  GameObject* original = GameObject::Create("Chunk");
  original->SetLayer(9);
  original->GetTransform().SetLocalEulerAngles({0, 45, 0});
  auto* marker = original->AddComponent<TestMarker>();
  marker->mId = 3;
  GameObject* coin = GameObject::Create("Coin", &original->GetTransform());
  coin->SetActive(false);
  coin->GetTransform().SetLocalPosition({1, 2, 3});
  auto* mover = coin->AddComponent<TestMover>();
  mover->mMarker = marker;
  mover->mTarget = GameObject::Create("Elsewhere");  // outside the tree: not written
  mover->SetEnabled(false);

  // The temporary stream closes at the end of this statement, so the file is complete when
  // InstantiateNow reads it.
  std::ofstream(dir / "Saved.prefab") << WritePrefabJson(*original).dump(2);
  GameObject* copy = loader.InstantiateNow("Saved.prefab");
  ASSERT_TRUE(copy) << WritePrefabJson(*original).dump(2);
  EXPECT_EQ(copy->GetLayer(), 9);
  EXPECT_NEAR(copy->GetTransform().LocalEulerAngles().y, 45.0f, 1e-3);
  EXPECT_EQ(copy->GetComponent<TestMarker>()->mId, 3);
  Transform* c = copy->GetTransform().Find("Coin");
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->GetGameObject().ActiveSelf());
  EXPECT_EQ(c->LocalPosition(), glm::vec3(1, 2, 3));
  auto* m = c->GetGameObject().GetComponent<TestMover>();
  EXPECT_FALSE(m->Enabled());
  // The marker is on the root and the mover on its child, so the reference went out as a path and
  // came back pointing into the copy.
  EXPECT_EQ(m->mMarker.Get(), copy->GetComponent<TestMarker>());
  EXPECT_FALSE(m->mTarget);
}
