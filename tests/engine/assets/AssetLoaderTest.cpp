/*
 * Drives an asset loader inside a headless host and checks what its callbacks deliver and when.
 * Load, LoadScene and InstantiatePrefab take a callback that is heard while the host steps frames,
 * so these tests step the host before looking at results; LoadNow and InstantiateNow hand their
 * result straight back. Expected values repeat what the asset files on disk say, so a change to
 * such a file has to be matched here. ReadCount is what tells an asset served from the cache from
 * one read again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestComponents.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// The asset folder is a parameter because one test below runs on a folder it writes itself. The
// data folder lies under the test temp directory, apart from the assets.
EngineConfig ConfigFor(const std::string& assets) {
  EngineConfig c;
  c.assetsDir = assets;
  c.dataDir = testing::TempDir() + "/assets-tests-data";
  c.seed = 1;
  return c;
}

// The order of the members matters: loader is a reference into host's engine, and members are
// initialised in the order they are declared. googletest builds a new fixture for each test, so
// read counts start afresh with a new host.
struct LoaderTest : testing::Test {
  HeadlessHost host{ConfigFor(GoodAssets())};
  AssetLoader& loader = host.GetEngine().System<AssetLoader>();
};

}  // namespace

TEST_F(LoaderTest, LoadCallsBackOnceAtTheNextAssetPhase) {
  int calls = 0;
  std::shared_ptr<TextAsset> got;
  loader.Load<TextAsset>("Data/Notes.txt", [&](std::shared_ptr<TextAsset> t) {
    ++calls;
    got = t;
  });
  EXPECT_EQ(calls, 0) << "a load never calls back from inside the request";
  // Three frames, not one: a callback that was repeated on a later frame would push the count past
  // 1.
  host.RunFrames(3);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Text(), "Three lanes, one road.\n");
  EXPECT_EQ(got->Address(), "Data/Notes.txt");

  // Cached: the same object, still delivered later, and the file is not read again.
  std::shared_ptr<TextAsset> again;
  loader.Load<TextAsset>("Data/Notes.txt", [&](std::shared_ptr<TextAsset> t) { again = t; });
  EXPECT_FALSE(again);
  // A single frame must do here, as the text is already in memory.
  host.Step();
  EXPECT_EQ(again, got);
  EXPECT_EQ(loader.ReadCount("Data/Notes.txt"), 1);
}

// The loader leaves the frame's asset and end-of-frame phases while it has nothing to do: what
// comes after idle frames (a file to read, a cached asset, a scene) must still call back.
TEST(LoaderIdle, LoadsAfterIdleFramesStillCallBack) {
  // The host is made inside the loop, so the threaded round gets a loader of its own and its first
  // load has to read the file again.
  for (AssetLoader::Mode mode : {AssetLoader::Mode::Inline, AssetLoader::Mode::Threaded}) {
    const bool threaded = mode == AssetLoader::Mode::Threaded;
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    HeadlessHost host(ConfigFor(GoodAssets()));
    auto& loader = host.GetEngine().System<AssetLoader>();
    loader.SetMode(mode);
    std::vector<std::string> heard;
    // Workers take real time: wait on the clock for them, a few frames otherwise.
    auto runUntilHeard = [&](size_t count) {
      // count is the total heard since the start of the round, not the number still to come.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (int frame = 0; heard.size() < count; ++frame) {
        // Inline steps at frames 0, 1, 2 and 3 and gives up at frame 4; threaded ignores the frame
        // number and gives up after 30 seconds. A callback that never comes therefore ends in a
        // failed check further down, not in an endless loop.
        if (threaded ? std::chrono::steady_clock::now() > deadline : frame == 4) break;
        host.Step();
        if (threaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    host.RunFrames(3);
    loader.Load<TextAsset>("Data/Notes.txt", [&](std::shared_ptr<TextAsset> t) { heard.push_back(t ? "read" : "lost"); });
    runUntilHeard(1);
    host.RunFrames(3);
    loader.Load<TextAsset>("Data/Notes.txt", [&](std::shared_ptr<TextAsset> t) { heard.push_back(t ? "cached" : "lost"); });
    // One plain step in both modes, without the waiting loop: a cached asset needs no worker, so
    // even the threaded loader has to deliver it on this frame.
    host.Step();
    EXPECT_EQ(heard.size(), 2u) << "a cached asset calls back at the next asset phase";
    host.RunFrames(3);
    loader.LoadScene("Levels/Example.scene", [&](bool ok) { heard.push_back(ok ? "scene" : "no scene"); });
    // Three in total: the text read, the text from the cache and now the scene.
    runUntilHeard(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"read", "cached", "scene"}));
  }
}

TEST_F(LoaderTest, FailuresCallBackOnceWithNothingAndOneLogLine) {
  struct Case {
    std::string address;
    std::string logged;
  };
  for (const Case& c : std::vector<Case>{
           {"Data/Missing.txt", "Data/Missing.txt: no asset at this address"},
           {"../secret.txt", "not an address inside the assets folder"},
           {"Data/Notes.unknownkind", "no asset kind reads files like"},
       }) {
    // A new capture for each case, so the count of one error belongs to this address alone and not
    // to the cases before it.
    LogCapture log;
    int calls = 0;
    loader.Load<TextAsset>(c.address, [&](std::shared_ptr<TextAsset> t) {
      ++calls;
      EXPECT_FALSE(t);
    });
    // The second frame gives a repeated callback or a repeated log line the chance to show up as
    // 2.
    host.RunFrames(2);
    EXPECT_EQ(calls, 1) << c.address;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.address;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.address;
  }
  // A request without a callback just loads.
  loader.Load<TextAsset>("Data/Notes.txt");
  host.Step();
  EXPECT_TRUE(loader.Cached("Data/Notes.txt"));
}

// The address is good and the file is readable; what fails is the type asked for. The callback
// still comes, with null, so a caller that waits for it is not left hanging.
TEST_F(LoaderTest, WrongTypeGivesNothing) {
  LogCapture log;
  bool called = false;
  loader.Load<Prefab>("Data/Notes.txt", [&](std::shared_ptr<Prefab> p) {
    called = true;
    EXPECT_FALSE(p);
  });
  host.Step();
  EXPECT_TRUE(called);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Data/Notes.txt: is a Text, not a Prefab"));
}

TEST_F(LoaderTest, InstantiatePrefabBuildsAWholeTreeThenWakesIt) {
  GameObject* coin = nullptr;
  int calls = 0;
  loader.InstantiatePrefab("Prefabs/Coin.prefab", [&](GameObject* go) {
    ++calls;
    coin = go;
  });
  host.Step();
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->GetName(), "Coin");
  // No parent was given, so the coin becomes a root object of the active scene.
  EXPECT_EQ(coin->GetTransform().Parent(), nullptr);
  EXPECT_EQ(coin->GetScene(), &host.GetEngine().Scenes().ActiveScene());
  EXPECT_EQ(coin->GetLayer(), 9);
  EXPECT_TRUE(coin->ActiveInHierarchy());
  ASSERT_TRUE(coin->GetComponent<TestMarker>());
  EXPECT_EQ(coin->GetComponent<TestMarker>()->mId, 7);

  Transform* body = coin->GetTransform().Find("Body");
  ASSERT_TRUE(body);
  EXPECT_NEAR(body->LocalPosition().y, 0.5f, 1e-6);
  EXPECT_NEAR(body->LocalEulerAngles().y, 90.0f, 1e-3);
  EXPECT_NEAR(body->LocalScale().x, 0.5f, 1e-6);
  auto* mover = body->GetGameObject().GetComponent<TestMover>();
  ASSERT_TRUE(mover);
  // Both references point from the child up to the root, so they can be set only when both objects
  // and the root's marker exist.
  EXPECT_EQ(mover->mTarget.Get(), coin);
  EXPECT_EQ(mover->mMarker.Get(), coin->GetComponent<TestMarker>());
  EXPECT_EQ(mover->awakes, 1);
  EXPECT_TRUE(mover->targetAtAwake) << "Awake runs once the tree and its references are complete";

  // A second instance is independent: its references point into itself.
  GameObject* second = loader.InstantiateNow("Prefabs/Coin.prefab");
  ASSERT_TRUE(second);
  auto* secondMover = second->GetTransform().Find("Body")->GetGameObject().GetComponent<TestMover>();
  EXPECT_EQ(secondMover->mTarget.Get(), second);
  // Two instances, one read: the second is built from the prefab already held in memory.
  EXPECT_EQ(loader.ReadCount("Prefabs/Coin.prefab"), 1);
}

namespace {

// Visits its fields in the order a switch says: a type whose visitor changes its order between
// builds still gets every value from the file.
bool gSwapped = false;
class SwappingFields : public Behaviour {
  ENGINE_COMPONENT(SwappingFields)
 public:
  // Normally visits a then b, and with gSwapped set b then a. The names must decide where a value
  // goes: with a = 1 and b = 2 in the file, matching by position would give the swapped visit a =
  // 2 and b = 1.
  void Fields(FieldVisitor& v) override {
    if (gSwapped) v("b", b);
    v("a", a);
    if (!gSwapped) v("b", b);
  }
  float a = 0, b = 0;
};
ENGINE_REGISTER_COMPONENT(SwappingFields);

}  // namespace

// Later copies of a prefab are set from what an earlier one read: each gets the file's values
// (not what an earlier copy was changed to), defaults where the file says nothing, and its
// own references.
TEST(LoaderCopies, EachCopyOfAPrefabHasTheFileValues) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / "assets-copies";
  fs::create_directories(dir);
  // Without overwrite_existing, copy_file throws when the target is already there, as it is when
  // an earlier run left its folder behind.
  fs::copy_file(GoodAssets() + "/ProjectSettings.json", dir / "ProjectSettings.json", fs::copy_options::overwrite_existing);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the host below opens the folder. The child's mTarget is the path "Tuned", which names the root
  // of the same file.
  std::ofstream(dir / "Tuned.prefab") << R"({"root": {"name": "Tuned", "components": [
      {"type": "TestMover", "fields": {"mSpeed": 2.5, "mLives": 3, "mCoins": 1099511627776, "mLoop": true,
        "mLabel": "a label longer than a short text", "mOffset": [1, 2], "mTint": "#FF000080", "mLane": "Right"}},
      {"type": "SwappingFields", "fields": {"a": 1, "b": 2}},
      {"type": "TestMarker", "enabled": false, "fields": {"mId": 4}}],
    "children": [{"name": "Child", "components": [
      {"type": "TestMover", "fields": {"mTarget": "Tuned", "mSteps": [1, 2, 3]}}]}]}})";
  EngineConfig config = ConfigFor(dir.string());
  HeadlessHost host(config);
  auto& loader = host.GetEngine().System<AssetLoader>();
  for (int copy = 0; copy < 4; ++copy) {
    // Copies 0 to 2 visit a then b; copy 3 visits b then a, after three copies have gone the other
    // way. Anything remembered by position from the earlier copies would give it the wrong values.
    gSwapped = copy == 3;
    GameObject* go = loader.InstantiateNow("Tuned.prefab");
    ASSERT_TRUE(go);
    auto* m = go->GetComponent<TestMover>();
    EXPECT_FLOAT_EQ(m->mSpeed, 2.5f);
    EXPECT_EQ(m->mLives, 3);
    // The file's 1099511627776 is 2 to the power of 40, too large for 32 bits, so a value narrowed
    // on the way would show.
    EXPECT_EQ(m->mCoins, 1LL << 40);
    EXPECT_TRUE(m->mLoop);
    EXPECT_EQ(m->mLabel, "a label longer than a short text");
    EXPECT_EQ(m->mOffset, glm::vec2(1, 2));
    EXPECT_EQ(m->mAxis, glm::vec3(0, 1, 0)) << "not in the file: the default";
    // The last two hex digits of the colour are 80, which is 128, so alpha is 128 / 255, about
    // 0.502, and not exactly one half.
    EXPECT_FLOAT_EQ(m->mTint.a, 128.0f / 255.0f);
    EXPECT_EQ(m->mLane, TestLane::Right);
    auto* s = go->GetComponent<SwappingFields>();
    EXPECT_EQ(s->a, 1.0f);
    EXPECT_EQ(s->b, 2.0f);
    EXPECT_FALSE(go->GetComponent<TestMarker>()->Enabled());
    EXPECT_EQ(go->GetComponent<TestMarker>()->mId, 4);
    auto* child = go->GetTransform().Find("Child")->GetGameObject().GetComponent<TestMover>();
    // The target has to be this copy's root. A reference remembered from the first copy would
    // point at that copy's root instead.
    EXPECT_EQ(child->mTarget.Get(), go);
    EXPECT_EQ(child->mSteps, (std::vector<int>{1, 2, 3}));
    // What this copy is changed to is not what the next one gets.
    m->mSpeed = 9;
    m->mLabel.clear();
    m->mLane = TestLane::Left;
    s->a = 5;
    // This child now holds four steps; the next copy is again expected to have the file's three.
    child->mSteps.push_back(4);
  }
  EXPECT_EQ(loader.ReadCount("Tuned.prefab"), 1);
}

// The holder stands at x = 10 and the coin's local x is 0, so its world x comes to 10. Had the
// coin kept its world pose instead, x would have stayed 0.
TEST_F(LoaderTest, InstantiateUnderParentKeepsLocalPose) {
  GameObject* holder = GameObject::Create("Holder");
  holder->GetTransform().SetPosition({10, 0, 0});
  GameObject* coin = loader.InstantiateNow("Prefabs/Coin.prefab", &holder->GetTransform());
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->ParentObject(), holder);
  EXPECT_NEAR(coin->GetTransform().Position().x, 10.0f, 1e-6);
}

TEST_F(LoaderTest, LoadSceneReplacesEverythingNotKept) {
  GameObject* old = GameObject::Create("OldLevel");
  // Refs are used because the load may destroy the objects behind them: a Ref then tests false,
  // where reading through the raw pointer would be undefined.
  Ref<GameObject> oldRef(old);
  GameObject* kept = GameObject::Create("Manager");
  GameObject::DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);

  int calls = 0;
  bool ok = false;
  loader.LoadScene("Levels/Example.scene", [&](bool result) {
    ++calls;
    ok = result;
    // The scene is built and awake by the time the caller hears of it.
    EXPECT_TRUE(GameObject::Find("Player"));
  });
  // Stops once the callback has been heard. Being an ASSERT, it ends the test here if that never
  // happens, before the lookups below rely on the new scene.
  ASSERT_TRUE(host.RunUntil([&] { return calls > 0; }, 10));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(oldRef);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().Name(), "Example");

  GameObject* player = GameObject::Find("Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->GetLayer(), 8);
  auto* m = player->GetComponent<TestMover>();
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->mSpeed, 12.5f);
  EXPECT_EQ(m->mLives, 3);
  // Ten billion does not fit in 32 bits, so this also checks that the field is read at full width.
  EXPECT_EQ(m->mCoins, 10000000000LL);
  EXPECT_TRUE(m->mLoop);
  EXPECT_EQ(m->mLabel, "hero");
  EXPECT_EQ(m->mOffset, glm::vec2(1, 2));
  EXPECT_EQ(m->mAxis, glm::vec3(0, 0, 1));
  EXPECT_NEAR(m->mTint.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(m->mTint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(m->mLane, TestLane::Right);
  EXPECT_EQ(m->mSteps, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(m->mPath.size(), 2u);
  EXPECT_EQ(m->mPath[1], glm::vec3(0, 0, 10));
  ASSERT_TRUE(m->mNotes);
  EXPECT_EQ(m->mNotes->Text(), "Three lanes, one road.\n");
  ASSERT_TRUE(m->mSpawn);
  EXPECT_EQ(m->mSpawn->RootName(), "Coin");

  // Nested prefab instances: renamed, moved, overridden, with an extra child.
  Transform* road = GameObject::Find("Road") ? &GameObject::Find("Road")->GetTransform() : nullptr;
  ASSERT_TRUE(road);
  Transform* coinA = road->Find("Coin A");
  Transform* coinB = road->Find("Coin B");
  ASSERT_TRUE(coinA && coinB);
  EXPECT_EQ(coinA->LocalPosition(), glm::vec3(0, 0, 5));
  // The reference starts in the scene file and ends inside a nested prefab instance, on a child
  // that comes from the prefab.
  EXPECT_EQ(m->mTarget.Get(), &coinA->Find("Body")->GetGameObject());
  EXPECT_FALSE(coinB->GetGameObject().ActiveSelf());
  EXPECT_EQ(m->mMarker.Get(), coinB->GetGameObject().GetComponent<TestMarker>());
  // Coin B carries an override that sets 9, while Coin A keeps the prefab's 7. An override written
  // into the shared prefab would show up on both.
  EXPECT_EQ(coinB->GetGameObject().GetComponent<TestMarker>()->mId, 9);
  EXPECT_EQ(coinA->GetGameObject().GetComponent<TestMarker>()->mId, 7);
  auto* bodyB = coinB->Find("Body")->GetGameObject().GetComponent<TestMover>();
  EXPECT_FLOAT_EQ(bodyB->mSpeed, 45);
  EXPECT_FALSE(bodyB->Enabled());
  EXPECT_EQ(bodyB->mTarget.Get(), &coinB->GetGameObject()) << "the instance's own references survive overrides";
  EXPECT_TRUE(coinB->Find("Sparkle"));
  EXPECT_EQ(bodyB->awakes, 0) << "objects under an inactive instance stay asleep";
}

TEST_F(LoaderTest, FailedSceneLoadKeepsTheCurrentScene) {
  LogCapture log;
  GameObject* current = GameObject::Create("Current");
  Ref<GameObject> ref(current);
  // Starts as true, so the false checked below can only have come from the callback.
  bool result = true;
  int calls = 0;
  loader.LoadScene("Levels/Nowhere.scene", [&](bool ok) {
    ++calls;
    result = ok;
  });
  host.RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
  EXPECT_TRUE(ref);
}

TEST_F(LoaderTest, ALaterSceneReplacementInTheSameFrameWins) {
  LogCapture log;
  std::vector<std::string> heard;
  loader.LoadScene("Levels/Example.scene", [&](bool ok) { heard.push_back(ok ? "first built" : "first lost"); });
  host.Step();  // the scene is cached from here on
  host.RunFrames(2);
  // Drops what the first load reported, so the list compared below holds the two competing
  // requests alone.
  heard.clear();
  loader.LoadScene("Levels/Example.scene", [&](bool ok) { heard.push_back(ok ? "first built" : "first lost"); });
  // Both requests find the scene cached and are made with no frame between them. The earlier one
  // is not dropped in silence: its callback comes with false, and comes before the winner's true.
  loader.LoadScene("Levels/Example.scene", [&](bool ok) { heard.push_back(ok ? "second built" : "second lost"); });
  host.RunFrames(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"first lost", "second built"}));
  // The scene has two root objects. Building it twice and keeping both would leave four.
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().RootObjects().size(), 2u);
}

TEST_F(LoaderTest, DataAssetsTexturesSpritesAndMeshes) {
  auto tuning = loader.LoadNow<TestTuning>("Config/Tuning.asset");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->mCoinValue, 5);
  EXPECT_FLOAT_EQ(tuning->mRushSpeed, 30.5f);
  ASSERT_TRUE(tuning->mNotes);
  EXPECT_EQ(tuning->mNotes->Text(), "Three lanes, one road.\n");
  // The same address is asked for by its base type: a TestTuning also counts as a DataAsset, so
  // this is not the wrong-type failure tested above.
  EXPECT_TRUE(loader.LoadNow<DataAsset>("Config/Tuning.asset"));

  auto texture = loader.LoadNow<Texture>("UI/dots.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 2);
  // 4 x 2 pixels at 4 bytes each make 32 bytes.
  ASSERT_EQ(texture->Pixels().size(), 32u);
  EXPECT_EQ(texture->Pixels()[0], 255);   // red, opaque on the left
  // Byte 15 is the alpha of the fourth pixel in the first row: 3 x 4 + 3 = 15.
  EXPECT_EQ(texture->Pixels()[15], 128);  // half-transparent blue on the right

  auto whole = loader.LoadNow<Sprite>("UI/dots.png");
  ASSERT_TRUE(whole);
  // Compares pointers: the sprite shares the texture loaded above and does not hold a second copy
  // of the image.
  EXPECT_EQ(whole->texture, texture);
  EXPECT_EQ(whole->Size(), glm::vec2(4, 2));
  EXPECT_EQ(loader.LoadNow<Sprite>("UI/dots.png"), whole) << "made once per image";
  auto left = loader.LoadNow<Sprite>("UI/dots_left.sprite");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->texture, texture);
  // The sprite takes the left 2 of the 4 pixels, so it spans 0.5 of the width and the full height.
  EXPECT_EQ(left->UvRect(), glm::vec4(0, 0, 0.5f, 1));
  EXPECT_FLOAT_EQ(left->pixelsPerUnit, 50);

  auto tri = loader.LoadNow<Mesh>("Meshes/triangle.mesh");
  ASSERT_TRUE(tri);
  EXPECT_EQ(tri->indices, (std::vector<uint32_t>{0, 2, 1}));
  ASSERT_EQ(tri->normals.size(), 3u);
  EXPECT_NEAR(tri->normals[0].z, -1.0f, 1e-6) << "computed normals face the viewer of a clockwise-wound triangle";
  auto quad = loader.LoadNow<Mesh>("Meshes/quad.obj");
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->positions.size(), 4u);
  // Four corners are shared by two triangles of three indices each, which makes 6.
  EXPECT_EQ(quad->indices.size(), 6u);
  EXPECT_EQ(quad->boundsMax, glm::vec3(1, 1, 0));
}

TEST(LoaderThreads, OverlappingLoadsCallEachBackOnceAndReadEachFileOnce) {
  HeadlessHost host(ConfigFor(GoodAssets()));
  auto& loader = host.GetEngine().System<AssetLoader>();
  loader.SetMode(AssetLoader::Mode::Threaded);
  const std::vector<std::string> addresses = {"Data/Notes.txt", "Prefabs/Coin.prefab", "Levels/Example.scene",
                                              "UI/dots.png", "Config/Tuning.asset", "Meshes/quad.obj"};
  // One slot for each request: 6 addresses x 8 rounds = 48. The vectors keep their size from here
  // on, as the callbacks write into them by index.
  std::vector<int> calls(addresses.size() * 8, 0);
  std::vector<bool> got(calls.size(), false);
  for (size_t round = 0; round < 8; ++round)
    for (size_t i = 0; i < addresses.size(); ++i) {
      // Round 2 with address 3 gives slot 2 x 6 + 3 = 15, and 15 % 6 = 3 finds the address again
      // for the messages below.
      size_t slot = round * addresses.size() + i;
      // slot is captured by value because it ends with this pass of the loop, long before the
      // callback runs; calls and got outlive the loop and are captured by reference.
      loader.Load<Asset>(addresses[i], [&, slot](std::shared_ptr<Asset> a) {
        ++calls[slot];
        got[slot] = a != nullptr;
      });
    }
  // Workers take real time, which frames of a headless host do not: wait on the clock, up to
  // a generous bound for a loaded machine.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (loader.Busy() && std::chrono::steady_clock::now() < deadline) {
    host.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more frame after the loader has gone quiet, so that a callback delivered twice would be
  // counted. If the deadline ran out instead, the check after this step fails.
  host.Step();
  ASSERT_FALSE(loader.Busy());
  for (size_t s = 0; s < calls.size(); ++s) {
    EXPECT_EQ(calls[s], 1) << addresses[s % addresses.size()];
    EXPECT_TRUE(got[s]) << addresses[s % addresses.size()];
  }
  // 48 requests for six files must come to six reads, even though later requests may arrive while
  // a file is still being read.
  for (const auto& a : addresses) EXPECT_EQ(loader.ReadCount(a), 1) << a;
}
