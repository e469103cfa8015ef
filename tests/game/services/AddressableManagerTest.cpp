/*
 * Issues requests for assets, prefabs, sprites and scenes through AddressableManager's static
 * calls, then steps the host and checks what the callbacks received. A request only starts work,
 * so results are asserted after RunFrames has let the loads complete. The fixture writes small
 * asset files before each test, and the prefabs among them name PickupMark by its type string.
 * Failure shows in different ways: a null asset, a callback that never runs, a log entry or a
 * false flag, depending on the call.
 */
#include <gtest/gtest.h>

#include "../data/DataTestSupport.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AddressableManager.h"

namespace {

class PickupMark : public engine::Behaviour {
  ENGINE_COMPONENT(PickupMark)
};

}  // namespace

// Coin.prefab names the component only as text, so the type has to be registered before that
// prefab can build one.
ENGINE_REGISTER_COMPONENT(PickupMark);

namespace {

using game::AddressableManager;

class AddressableManagerTest : public DataTest {
 protected:
  void SetUp() override {
    // The base provides host_, dir_ and WriteAsset, so it is set up before any of them is used.
    DataTest::SetUp();
    WriteAsset("Prefabs/Coin.prefab", R"({"root":{"name":"Coin","components":[{"type":"PickupMark"}]}})");
    WriteAsset("Prefabs/Plain.prefab", R"({"root":{"name":"Plain"}})");
    WriteAsset("Data/a.txt", "alpha");
    WriteAsset("Data/b.txt", "beta");
    // The two sprites cut different areas from one 4 x 2 texture, 2 x 2 here and 4 x 2 below, so a
    // test can tell by size which of them reached an image.
    WriteAsset("UI/part.sprite", R"({"texture":"UI/icon.png","rect":[0,0,2,2]})");
    WriteAsset("UI/full.sprite", R"({"texture":"UI/icon.png","rect":[0,0,4,2]})");
    // copy_file makes no folders, so assets/UI has to exist by this point.
    std::filesystem::copy_file(RUNNER_TEST_FIXTURES "/game/icon-4x2.png", dir_ + "/assets/UI/icon.png");
  }
};

TEST_F(AddressableManagerTest, LoadAssetCallsBackOnceWithTheAssetOrNothing) {
  std::vector<std::string> got;
  AddressableManager::LoadAsset<engine::TextAsset>("Data/a.txt", [&](std::shared_ptr<engine::TextAsset> t) {
    got.push_back(t ? t->Text() : "<none>");
  });
  engine::LogCapture capture;
  AddressableManager::LoadAsset<engine::TextAsset>("Data/missing.txt", [&](std::shared_ptr<engine::TextAsset> t) {
    got.push_back(t ? t->Text() : "<none>");
  });
  AddressableManager::LoadAsset<engine::TextAsset>("Data/b.txt");  // no callback
  EXPECT_TRUE(got.empty());  // never before the asset phase
  host_->RunFrames(3);
  EXPECT_EQ(got, (std::vector<std::string>{"alpha", "<none>"}));
  EXPECT_TRUE(capture.Contains("Data/missing.txt"));
  // With no callback to observe, the loader's cache is the evidence that the load took place.
  EXPECT_NE(host_->GetEngine().System<engine::AssetLoader>().Cached("Data/b.txt"), nullptr);
}

TEST_F(AddressableManagerTest, LoadAssetsMergesKeysAndReportsInKeyOrder) {
  // Each key here names one asset. In the Union case nope.txt fails to load and the second b.txt
  // is a repeat, so four keys give beta and alpha, in key order and not sorted. UseFirst keeps the
  // first key's result. Intersection keeps what the keys share: a.txt twice gives one alpha, while
  // a.txt and b.txt share nothing.
  struct Case {
    std::vector<std::string> keys;
    game::MergeMode mode;
    std::vector<std::string> texts;
  } cases[] = {
      {{"Data/b.txt", "Data/nope.txt", "Data/a.txt", "Data/b.txt"}, game::MergeMode::Union, {"beta", "alpha"}},
      {{"Data/b.txt", "Data/a.txt"}, game::MergeMode::UseFirst, {"beta"}},
      {{"Data/a.txt", "Data/a.txt"}, game::MergeMode::Intersection, {"alpha"}},
      {{"Data/a.txt", "Data/b.txt"}, game::MergeMode::Intersection, {}},
  };
  engine::LogCapture quiet;
  for (const auto& c : cases) {
    int perAsset = 0;
    std::vector<std::string> texts;
    // Kept apart from texts because an empty result must still be reported, and an empty list
    // alone would not show that the callback ran.
    bool done = false;
    AddressableManager::LoadAssets<engine::TextAsset>(
        c.keys, [&](std::shared_ptr<engine::TextAsset>) { ++perAsset; }, c.mode,
        [&](std::vector<std::shared_ptr<engine::TextAsset>> list) {
          for (auto& t : list) texts.push_back(t->Text());
          done = true;
        });
    // The callbacks hold references to this iteration's locals, so the loads have to finish before
    // the loop goes round.
    host_->RunFrames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(texts, c.texts);
    // The per-asset callback follows the merged result, not the keys: twice for the four Union
    // keys, and not at all for the empty Intersection.
    EXPECT_EQ(perAsset, static_cast<int>(c.texts.size()));
  }
}

TEST_F(AddressableManagerTest, Instantiation) {
  auto* parent = engine::GameObject::Create("Parent");
  // The offset makes local and world positions differ, which the position check below depends on.
  parent->GetTransform().SetLocalPosition({5, 0, 0});
  PickupMark* placed = nullptr;
  // The false argument asks for an inactive instance, which the ActiveSelf check confirms.
  AddressableManager::InstantiateToParent<PickupMark>("Prefabs/Coin.prefab", &parent->GetTransform(), false,
                                                      [&](PickupMark* m) { placed = m; });
  engine::GameObject* object = nullptr;
  AddressableManager::InstantiateObject("Prefabs/Plain.prefab", [&](engine::GameObject* go) { object = go; });
  int failedCalls = 0;
  engine::LogCapture capture;
  AddressableManager::InstantiateComponent<PickupMark>("Prefabs/Missing.prefab", [&](PickupMark*) { ++failedCalls; });
  bool noComponentCalled = false;
  // A non-null marker, so that finding nullptr later proves the callback wrote it. It points at
  // nothing and must not be dereferenced.
  PickupMark* none = reinterpret_cast<PickupMark*>(1);
  AddressableManager::InstantiateComponent<PickupMark>("Prefabs/Plain.prefab", [&](PickupMark* m) {
    noComponentCalled = true;
    none = m;
  });
  host_->RunFrames(2);

  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetGameObject().ParentObject(), parent);
  EXPECT_FALSE(placed->GetGameObject().ActiveSelf());
  // Local zero puts the coin on its parent at (5, 0, 0). Keeping the world position instead would
  // have given a local (-5, 0, 0).
  EXPECT_EQ(placed->GetTransform().LocalPosition(), glm::vec3(0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetName(), "Plain");
  EXPECT_EQ(object->ParentObject(), nullptr);
  EXPECT_EQ(failedCalls, 0);  // a failed instantiation of a component type does not call back
  // A prefab that loads but lacks the component does call back, with null, unlike the prefab that
  // could not be loaded.
  EXPECT_TRUE(noComponentCalled);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "has no PickupMark"));
}

// A requester destroyed before its loads complete: none of its callbacks run (a `this` capture
// would be a dangling pointer) and nothing is built for it; a live owner is served as usual.
TEST_F(AddressableManagerTest, CallbacksBoundToADestroyedOwnerAreDropped) {
  struct Requester : engine::Behaviour {
    ENGINE_COMPONENT(Requester)
    int heard = 0;
  };
  auto* dying = engine::GameObject::Create("Dying")->AddComponent<Requester>();
  auto* living = engine::GameObject::Create("Living")->AddComponent<Requester>();
  // Taken after both requesters exist, so the destroyed one is part of this number and the final
  // sum subtracts it.
  size_t objectsBefore = host_->GetEngine().Scenes().ActiveScene().ObjectCount();
  // For one live owner the calls add up to 8: one for LoadAsset, three for LoadAssets (two assets
  // and the list), and one each for the three instantiations and the texture.
  for (Requester* r : {dying, living}) {
    AddressableManager::LoadAsset<engine::TextAsset>("Data/a.txt", r, [r](std::shared_ptr<engine::TextAsset>) { ++r->heard; });
    AddressableManager::LoadAssets<engine::TextAsset>({"Data/a.txt", "Data/b.txt"}, r, [r](std::shared_ptr<engine::TextAsset>) { ++r->heard; },
                                                      game::MergeMode::Union, [r](std::vector<std::shared_ptr<engine::TextAsset>>) { ++r->heard; });
    AddressableManager::InstantiateObject("Prefabs/Plain.prefab", r, [r](engine::GameObject*) { ++r->heard; });
    AddressableManager::InstantiateComponent<PickupMark>("Prefabs/Coin.prefab", r, [r](PickupMark*) { ++r->heard; });
    AddressableManager::InstantiateToParent<PickupMark>("Prefabs/Coin.prefab", nullptr, true, r, [r](PickupMark*) { ++r->heard; });
    AddressableManager::LoadTexture("UI/icon.png", r, [r](std::shared_ptr<engine::Texture>) { ++r->heard; });
  }
  int dyingHeard = 0;
  // Counts in a local because dying->heard cannot be read once the requester is destroyed.
  AddressableManager::LoadAsset<engine::TextAsset>("Data/a.txt", dying, [&](std::shared_ptr<engine::TextAsset>) { ++dyingHeard; });
  // No frame has run yet, so all of this owner's requests are still pending when it goes.
  engine::Object::Destroy(&dying->GetGameObject());
  host_->RunFrames(2);
  EXPECT_EQ(dyingHeard, 0);
  EXPECT_EQ(living->heard, 8);
  // The dying requester is gone; the living one got three trees; none were made for the other.
  EXPECT_EQ(host_->GetEngine().Scenes().ActiveScene().ObjectCount(), objectsBefore - 1 + 3);
}

TEST_F(AddressableManagerTest, LoadSpriteSizesTheImageAndTheLastCompletionWins) {
  auto* go = engine::GameObject::Create<engine::RectTransform>("Icon");
  auto* image = go->AddComponent<engine::Image>();
  AddressableManager::LoadSprite(image, "UI/part.sprite");
  // Both loads are pending for the same image, and the 4 x 2 size expected below shows that
  // full.sprite was applied last.
  AddressableManager::LoadSprite(image, "UI/full.sprite");
  host_->RunFrames(2);
  EXPECT_EQ(image->Frame().pixelSize, glm::vec2(4, 2));
  EXPECT_EQ(engine::RectTransform::Of(*go).SizeDelta(), glm::vec2(4, 2));
  EXPECT_NE(image->Frame().texture, nullptr);

  engine::LogCapture capture;
  AddressableManager::LoadSprite(image, "UI/missing.sprite");
  auto* doomed = engine::GameObject::Create<engine::RectTransform>("Doomed")->AddComponent<engine::Image>();
  AddressableManager::LoadSprite(doomed, "UI/part.sprite");
  // The image goes while its load is pending. Nothing is asserted about it afterwards: the point
  // is that the frames below run without the completion touching it.
  engine::Object::Destroy(&doomed->GetGameObject());
  host_->RunFrames(2);
  EXPECT_EQ(image->Frame().pixelSize, glm::vec2(4, 2));  // a failed load leaves the image as it was
}

TEST_F(AddressableManagerTest, LoadSceneReplacesTheLevelAndAlwaysTellsTheUI) {
  WriteAsset("Levels/Level1.scene", R"({"objects":[{"name":"Level1Root"}]})");
  WriteAsset("Levels/Level2.scene", R"({"objects":[{"name":"Level2Root"}]})");
  std::vector<bool> told;
  auto connection = AddressableManager::OnSceneLoaded.Connect([&](bool ok) { told.push_back(ok); });
  AddressableManager::LoadScene("Levels/Level1.scene");
  host_->RunFrames(3);
  AddressableManager::LoadScene("Levels/Level2.scene");
  host_->RunFrames(3);
  EXPECT_EQ(engine::GameObject::Find("Level1Root"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Level2Root"), nullptr);
  engine::LogCapture capture;
  AddressableManager::LoadScene("Levels/Missing.scene");
  host_->RunFrames(3);
  // A failed load must not unload the level already on screen, yet the listener still hears false.
  EXPECT_NE(engine::GameObject::Find("Level2Root"), nullptr);
  EXPECT_EQ(told, (std::vector<bool>{true, true, false}));
  // OnSceneLoaded belongs to the class and outlives this test, while the lambda refers to the
  // local told, so the connection has to end here. The checks above are EXPECT, which do not
  // return early and skip this line.
  connection.Disconnect();
}

}  // namespace
