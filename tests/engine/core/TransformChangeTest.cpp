#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/host/HeadlessHost.h"

using engine::GameObject;
using engine::Transform;

namespace {

struct Heard : engine::TransformWatcher {
  std::vector<std::pair<uint32_t, Change>> changes;
  void OnWatchedChanged(uint32_t slot, Change change) override { changes.emplace_back(slot, change); }
  int Count(uint32_t slot, Change change) const {
    int n = 0;
    for (const auto& c : changes) n += c.first == slot && c.second == change;
    return n;
  }
};

}  // namespace

// A moved parent's children are marked only when someone read them since its last move; the
// world poses come out right whatever was read in between.
TEST(TransformChange, WorldPosesFollowEveryMoveWhateverWasRead) {
  engine::HeadlessHost host;
  Transform& root = GameObject::Create("road")->GetTransform();
  Transform& mid = GameObject::Create("chunk", &root)->GetTransform();
  Transform& leaf = GameObject::Create("coin", &mid)->GetTransform();
  leaf.SetLocalPosition({0, 0, 1});
  float rootX = 0, midX = 0;
  // Each step: who moves (0 root, 1 mid) and whether the coin is read afterwards.
  const std::pair<int, bool> steps[] = {{0, true}, {0, false}, {0, false}, {1, true},  {0, true},
                                        {1, false}, {0, false}, {0, true}, {1, false}, {1, true}};
  for (const auto& [who, read] : steps) {
    if (who == 0) {
      root.SetLocalPosition({rootX += 1, 0, 0});
    } else {
      mid.SetLocalPosition({midX += 10, 0, 0});
    }
    if (read) {
      EXPECT_EQ(leaf.Position(), glm::vec3(rootX + midX, 0, 1));
    } else {
      (void)mid.Position();  // the middle read alone, its child not
    }
  }
  EXPECT_EQ(leaf.Position(), glm::vec3(rootX + midX, 0, 1));
}

// A watcher hears of its own transform's moves, reparenting and end, not of its parent's moves;
// Teleport stamps the transform it placed.
TEST(TransformChange, WatchersHearOwnChangesAndTeleportsAreStamped) {
  engine::HeadlessHost host;
  Heard heard;
  Transform& chunk = GameObject::Create("chunk")->GetTransform();
  GameObject* coinObject = GameObject::Create("coin", &chunk);
  Transform& coin = coinObject->GetTransform();
  Transform& other = GameObject::Create("other")->GetTransform();
  coin.SetWatcher(&heard, 7);
  using C = engine::TransformWatcher::Change;
  chunk.SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(heard.changes.empty());
  coin.SetLocalPosition({0, 1, 0});
  EXPECT_EQ(heard.Count(7, C::Moved), 1);
  coin.SetParent(&other);
  EXPECT_EQ(heard.Count(7, C::Reparented), 1);
  uint64_t before = Transform::Placements();
  coin.Teleport({5, 0, 0});
  EXPECT_GT(Transform::Placements(), before);
  EXPECT_EQ(coin.PlacedStamp(), Transform::Placements());
  EXPECT_EQ(coin.Position(), glm::vec3(5, 0, 0));
  EXPECT_EQ(chunk.PlacedStamp() < coin.PlacedStamp(), true);
  engine::Object::Destroy(coinObject);
  host.RunFrames(1);
  EXPECT_EQ(heard.Count(7, C::Destroyed), 1);
}

// Translate moves by the given world (or own-axes) vector under any parent: turned, scaled,
// moved or none.
TEST(TransformChange, TranslateMovesByTheVectorWhateverTheParent) {
  engine::HeadlessHost host;
  struct Case {
    glm::vec3 euler;
    glm::vec3 scale;
    bool parented;
  };
  for (const Case& c : {Case{{0, 0, 0}, {1, 1, 1}, false}, Case{{0, 0, 0}, {1, 1, 1}, true},
                        Case{{20, 90, 0}, {1, 1, 1}, true}, Case{{0, 30, 10}, {2, 0.5f, 3}, true}}) {
    GameObject* holder = GameObject::Create("holder");
    holder->GetTransform().SetLocalPosition({3, -1, 2});
    holder->GetTransform().SetLocalEulerAngles(c.euler);
    holder->GetTransform().SetLocalScale(c.scale);
    GameObject* go = GameObject::Create("moved", c.parented ? &holder->GetTransform() : nullptr);
    Transform& t = go->GetTransform();
    t.SetLocalEulerAngles({0, 45, 0});
    t.SetPosition({1, 2, 3});
    t.Translate({0.5f, -2, 4}, engine::Space::World);
    glm::vec3 p = t.Position();
    EXPECT_NEAR(glm::length(p - glm::vec3(1.5f, 0, 7)), 0, 1e-4f) << c.euler.y << " " << c.scale.x;
    glm::vec3 along = t.Rotation() * glm::vec3(0, 0, 2);
    t.Translate({0, 0, 2});
    EXPECT_NEAR(glm::length(t.Position() - (p + along)), 0, 1e-4f) << c.euler.y << " " << c.scale.x;
  }
}

// Setting what a transform already holds (an animation writing a still pose) is no change: its
// watcher hears of real moves only.
TEST(TransformChange, SettingTheSamePoseTellsTheWatcherNothing) {
  Heard heard;  // outlives the host, whose teardown tells it of the end
  engine::HeadlessHost host;
  Transform& t = GameObject::Create("still")->GetTransform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalEulerAngles({0, 30, 0});
  t.SetWatcher(&heard, 1);
  using C = engine::TransformWatcher::Change;
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalRotation(t.LocalRotation());
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPositionAndRotation(t.LocalPosition(), t.LocalRotation());
  EXPECT_EQ(heard.Count(1, C::Moved), 0);
  t.SetLocalScale({2, 1, 1});
  t.SetLocalPositionAndRotation({1, 2, 4}, t.LocalRotation());
  EXPECT_EQ(heard.Count(1, C::Moved), 2);
  EXPECT_NEAR(t.Position().z, 4, 1e-6f);
}
