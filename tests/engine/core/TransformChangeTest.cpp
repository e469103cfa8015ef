#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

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

// A move under a chain with nothing turned or scaled takes a shortcut; it must land on exactly
// the bits the full working-out gives, and leave the shortcut wherever anything up the chain is
// turned or scaled (also two levels up, and a flip that leaves the parent's matrix plain).
TEST(TransformChange, TranslateShortcutMatchesTheFullMoveAndKnowsWhenNotToTakeIt) {
  engine::HeadlessHost host;
  const glm::quat flipZ = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1));
  struct Case {
    const char* name;
    glm::quat topTurn;
    glm::vec3 topScale;
    glm::quat ownTurn;
    glm::vec3 ownScale;
  };
  const glm::quat none(1, 0, 0, 0);
  const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  for (const Case& c : {Case{"plain", none, {1, 1, 1}, none, {1, 1, 1}},
                        Case{"own scale only", none, {1, 1, 1}, none, {2, 3, 4}},
                        Case{"own turn", none, {1, 1, 1}, turned, {1, 1, 1}},
                        Case{"top turned", turned, {1, 1, 1}, none, {1, 1, 1}},
                        Case{"top scaled", none, {2, 1, 0.5f}, none, {1, 1, 1}},
                        Case{"top flipped", flipZ, {-1, -1, 1}, none, {1, 1, 1}}}) {
    for (engine::Space space : {engine::Space::Self, engine::Space::World}) {
      Transform& top = GameObject::Create("top")->GetTransform();
      top.SetLocalPosition({0.3f, -7.1f, 2.9f});
      top.SetLocalRotation(c.topTurn);
      top.SetLocalScale(c.topScale);
      Transform& mid = GameObject::Create("mid", &top)->GetTransform();
      mid.SetLocalPosition({1.7f, 0.1f, -3.3f});
      Transform& t = GameObject::Create("chunk", &mid)->GetTransform();
      t.SetLocalPosition({0.1f, 0.2f, 30.7f});
      t.SetLocalRotation(c.ownTurn);
      t.SetLocalScale(c.ownScale);
      const glm::vec3 delta(0.013f, 0, -0.2173f);
      for (int frame = 0; frame < 3; ++frame) {
        const glm::vec3 world = space == engine::Space::World ? delta : t.Rotation() * delta;
        const glm::vec3 want = t.LocalPosition() + glm::inverse(glm::mat3(mid.LocalToWorld())) * world;
        t.Translate(delta, space);
        if (c.topTurn == none && c.topScale == glm::vec3(1) && (space == engine::Space::World || c.ownTurn == none)) {
          EXPECT_EQ(t.LocalPosition(), want) << c.name;
        } else {
          EXPECT_NEAR(glm::length(t.LocalPosition() - want), 0, 1e-5f) << c.name;
        }
      }
      // What the world sees follows the local move.
      glm::vec3 before = t.Position();
      t.Translate(delta, engine::Space::World);
      EXPECT_NEAR(glm::length(t.Position() - (before + delta)), 0, 1e-4f) << c.name;
      engine::Object::Destroy(&top.GetGameObject());
    }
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

// A transform keeps its world axes through moves of its own or of those above it, and works
// them out again after any turn, scale or new parent on the way up: whatever came before, the
// world matrix is the product of the chain's local poses, and AxesVersion changes exactly when
// the axes may have.
TEST(TransformChange, WorldAxesStandThroughMovesAndFollowEveryTurnAbove) {
  engine::HeadlessHost host;
  Transform& road = GameObject::Create("road")->GetTransform();
  Transform& chunk = GameObject::Create("chunk", &road)->GetTransform();
  Transform& obstacle = GameObject::Create("obstacle", &chunk)->GetTransform();
  Transform& piece = GameObject::Create("piece", &obstacle)->GetTransform();
  Transform& other = GameObject::Create("other")->GetTransform();
  obstacle.SetLocalPosition({5, 1.5f, 0});
  piece.SetLocalPositionAndRotation({0.5f, -1, 0.5f}, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
  other.SetLocalPositionAndRotation({0, 3, 0}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  auto expected = [&] {
    glm::mat4 m(1.0f);
    for (const Transform* t = &piece; t; t = t->Parent()) {
      glm::mat4 local = glm::translate(glm::mat4(1.0f), t->LocalPosition()) * glm::mat4_cast(t->LocalRotation()) *
                        glm::scale(glm::mat4(1.0f), t->LocalScale());
      m = local * m;
    }
    return m;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool turns;  // the piece's world axes may change
  };
  const Step steps[] = {
      {"chunk slides", [&] { chunk.SetLocalPosition(chunk.LocalPosition() + glm::vec3(0.2f, 0, 0)); }, false},
      {"piece flies", [&] { piece.SetLocalPosition(piece.LocalPosition() + glm::vec3(0, -0.3f, 0.1f)); }, false},
      {"road moves", [&] { road.SetLocalPosition({0, 0, -4}); }, false},
      {"piece spins", [&] { piece.SetLocalRotation(piece.LocalRotation() * glm::angleAxis(0.1f, glm::vec3(0, 0, 1))); },
       true},
      {"chunk slides again", [&] { chunk.SetLocalPosition(chunk.LocalPosition() + glm::vec3(0.2f, 0, 0)); }, false},
      {"road turns", [&] { road.SetLocalEulerAngles({0, 30, 0}); }, true},
      {"chunk slides on a turned road", [&] { chunk.SetLocalPosition({-3, 0, 0}); }, false},
      {"obstacle grows", [&] { obstacle.SetLocalScale({2, 1, 1}); }, true},
      {"chunk tilts", [&] { chunk.SetLocalEulerAngles({10, 0, 0}); }, true},
      {"chunk tilts back", [&] { chunk.SetLocalEulerAngles({0, 0, 0}); }, true},
      {"piece moves to a turned parent", [&] { piece.SetParent(&other, false); }, true},
      {"new parent moves", [&] { other.SetLocalPosition({1, 3, 0}); }, false},
  };
  // Read after every change, then after every other one (two changes heard as one).
  for (size_t every : {1u, 2u}) {
    uint64_t axes = piece.AxesVersion();
    bool turned = false;
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& s = steps[i];
      s.change();
      turned |= s.turns;
      if ((i + 1) % every != 0) continue;
      const glm::mat4& m = piece.LocalToWorld();
      glm::mat4 want = expected();
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[c][r], want[c][r], 1e-4f) << s.what << " " << c << "," << r;
      EXPECT_EQ(piece.AxesVersion() != axes, turned) << s.what;
      axes = piece.AxesVersion();
      turned = false;
    }
    piece.SetParent(&obstacle, false);
    road.SetLocalEulerAngles({0, 0, 0});
    obstacle.SetLocalScale({1, 1, 1});
  }
}

// A watcher that reads a transform's pose each step anyway asks not to hear its moves; it still
// hears of a new parent and of the end, and hears moves again once it asks.
TEST(TransformChange, AWatcherHearsMovesOnlyWhileItAsks) {
  Heard heard;
  engine::HeadlessHost host;
  Transform& chunk = GameObject::Create("chunk")->GetTransform();
  Transform& other = GameObject::Create("other")->GetTransform();
  chunk.SetWatcher(&heard, 3, false);
  using C = engine::TransformWatcher::Change;
  chunk.SetLocalPosition({1, 0, 0});
  chunk.SetLocalEulerAngles({0, 10, 0});
  chunk.SetLocalScale({2, 2, 2});
  chunk.SetLocalPositionAndRotation({2, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(heard.Count(3, C::Moved), 0);
  chunk.SetParent(&other);
  EXPECT_EQ(heard.Count(3, C::Reparented), 1);
  chunk.SetWatcherHearsMoves(true);
  chunk.SetLocalPosition({5, 0, 0});
  EXPECT_EQ(heard.Count(3, C::Moved), 1);
  engine::Object::Destroy(&chunk.GetGameObject());
  host.RunFrames(1);
  EXPECT_EQ(heard.Count(3, C::Destroyed), 1);
}

// A change (pose, scale, parent) stamps the transform and every one above it with the clock's
// reading, whatever was stamped on the way before; a transform's own move stamps only above it.
TEST(TransformChange, ChangeStampsRiseUpTheWholeChain) {
  engine::HeadlessHost host;
  Transform& road = GameObject::Create("road")->GetTransform();
  Transform& chunk = GameObject::Create("chunk", &road)->GetTransform();
  Transform& row = GameObject::Create("row", &chunk)->GetTransform();
  Transform& coin = GameObject::Create("coin", &row)->GetTransform();
  Transform& other = GameObject::Create("other")->GetTransform();
  struct Case {
    const char* what;
    std::function<void()> change;
    Transform* changed;
    bool road, chunk, row, other;  // stamped below
  };
  const Case cases[] = {
      {"chunk slides", [&] { chunk.SetLocalPosition({1, 0, 0}); }, &chunk, true, false, false, false},
      {"coin spins", [&] { coin.SetLocalEulerAngles({0, 40, 0}); }, &coin, true, true, true, false},
      {"coin shrinks", [&] { coin.SetLocalScale({0.5f, 0.5f, 0.5f}); }, &coin, true, true, true, false},
      {"row moves", [&] { row.SetLocalPositionAndRotation({0, 1, 0}, glm::quat(1, 0, 0, 0)); }, &row, true, true,
       false, false},
      {"coin flies to other", [&] { coin.SetParent(&other); }, &coin, true, true, true, true},
      {"coin comes back", [&] { coin.SetParent(&row); }, &coin, true, true, true, true},
  };
  for (const Case& c : cases) {
    const uint64_t now = Transform::NextChangeEpoch();
    c.change();
    EXPECT_EQ(c.changed->PoseEpoch(), now) << c.what;
    EXPECT_EQ(road.BelowEpoch() == now, c.road) << c.what;
    EXPECT_EQ(chunk.BelowEpoch() == now, c.chunk) << c.what;
    EXPECT_EQ(row.BelowEpoch() == now, c.row) << c.what;
    EXPECT_EQ(other.BelowEpoch() == now, c.other) << c.what;
  }
  // Stamped above already in this reading: a change below still stamps its own part of the chain.
  const uint64_t now = Transform::NextChangeEpoch();
  chunk.SetLocalPosition({2, 0, 0});
  coin.SetLocalPosition({0, 0, 2});
  EXPECT_EQ(row.BelowEpoch(), now);
  EXPECT_EQ(chunk.BelowEpoch(), now);
  EXPECT_EQ(road.BelowEpoch(), now);
}
