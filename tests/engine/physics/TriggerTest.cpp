/*
 * Drives trigger overlaps through a headless engine and checks which side hears of an enter or
 * exit, and how often. Each test builds colliders with the kit's Make helpers, hangs recorders on
 * them, runs a number of 0.02 s frames and then compares counts. Recorders attached through the
 * rig write to one shared list, searched by the names of both sides, while a recorder's own totals
 * cover a single object. A move, toggle or layer change shows up only once more frames have run,
 * so RunFrames stands between a change and its check.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/assets/AssetLoader.h"

using namespace physics_test;
using engine::GameObject;

namespace {

struct Rig {
  engine::HeadlessHost host{TestConfig(), 0.02f};
  std::vector<TriggerCall> calls;

  // The recorder keeps the address of this rig's list, so the rig must stay where it is while
  // frames run; a copied or moved rig would leave recorders writing to the old list.
  TriggerRecorder* Record(GameObject* go) {
    auto* r = go->AddComponent<TriggerRecorder>();
    r->log = &calls;
    return r;
  }
  // Direction matters: self is the object that was told, other the one it was told about, so a
  // pair heard by both sides needs two lookups. Objects sharing a name are counted together.
  int Count(bool enter, const std::string& self, const std::string& other) const {
    int n = 0;
    for (const auto& c : calls) n += c.enter == enter && c.self == self && c.other == other;
    return n;
  }
};

}  // namespace

// A road chunk of coins slides past a sensor at rush speed, one fixed step per frame. Every
// coin that comes within reach is entered exactly once, however it lines up with the steps;
// coins out of reach never are.
struct PassCase {
  // Both radii are 0.5, so the centres must come within 1.0: a row at 0.99 grazes the sensor and
  // one at 1.05 misses it.
  float lateral;  // coin row offset from the sensor's path
  float phase;    // where the coins sit relative to the step grid
  bool touches;
};

class CoinPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(CoinPass, EachCoinEntersOnceAtRushSpeed) {
  const PassCase pc = GetParam();
  Rig rig;
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 0.5f, true);
  auto* sensorLog = rig.Record(sensor);
  GameObject* chunk = GameObject::Create("chunk");
  chunk->GetTransform().SetPosition({5, 0, 0});
  chunk->AddComponent<Mover>()->velocity = {-50, 0, 0};
  std::vector<TriggerRecorder*> coins;
  for (int i = 0; i < 10; ++i) {
    GameObject* coin =
        MakeSphere("coin" + std::to_string(i), {i * 3.0f + pc.phase, 0, pc.lateral}, 0.5f, true, &chunk->GetTransform());
    coins.push_back(rig.Record(coin));
  }
  rig.host.RunFrames(50);  // 50 units: the whole row goes past
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_EQ(coins[i]->enters, pc.touches ? 1 : 0) << "coin " << i;
    EXPECT_EQ(coins[i]->exits, pc.touches ? 1 : 0) << "coin " << i;
  }
  EXPECT_EQ(sensorLog->enters, pc.touches ? 10 : 0);
}

// The chunk moves 50 * 0.02 = 1 unit a step, so a grazing contact can fall between two steps. At
// lateral 0.99 the spheres overlap only while the coin is within sqrt(1 - 0.9801) = 0.14 of the
// sensor along x. Phase 0.13 lands a step inside that stretch; phase 0.71 gets no nearer than
// 0.29, so testing end positions alone would miss it. Lateral 0.9 with phase 0.5 slips through the
// same way, 0.5 against 0.44.
INSTANTIATE_TEST_SUITE_P(Offsets, CoinPass,
                         ::testing::Values(PassCase{0.0f, 0.0f, true}, PassCase{0.0f, 0.37f, true},
                                           PassCase{0.9f, 0.5f, true}, PassCase{0.99f, 0.13f, true},
                                           PassCase{0.99f, 0.71f, true}, PassCase{1.05f, 0.5f, false}));

TEST(Trigger, LeavingAndComingBackEntersAgain) {
  Rig rig;
  GameObject* a = MakeSphere("a", {0, 0, 0}, 1, true);
  GameObject* b = MakeBox("b", {0.5f, 0, 0}, {1, 1, 1}, false);
  b->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  rig.Record(a);
  rig.Record(b);
  // Three frames in contact still give one enter a side: an overlap that lasts is not reported
  // again.
  rig.host.RunFrames(3);
  EXPECT_EQ(rig.Count(true, "a", "b"), 1);
  EXPECT_EQ(rig.Count(true, "b", "a"), 1);
  b->GetTransform().SetPosition({10, 0, 0});
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(false, "a", "b"), 1);
  EXPECT_EQ(rig.Count(false, "b", "a"), 1);
  b->GetTransform().SetPosition({0.2f, 0, 0});
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(true, "a", "b"), 2);
  EXPECT_EQ(rig.Count(true, "b", "a"), 2);
}

TEST(Trigger, DisablingEndsOverlapsSilentlyAndReenablingEntersAgain) {
  Rig rig;
  GameObject* a = MakeSphere("a", {0, 0, 0}, 1, true);
  GameObject* b = MakeSphere("b", {0.5f, 0, 0}, 1, true);
  rig.Record(a);
  rig.Record(b);
  rig.host.RunFrames(2);
  ASSERT_EQ(rig.calls.size(), 2u);

  b->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  rig.host.RunFrames(3);
  EXPECT_EQ(rig.calls.size(), 2u) << "no exit for a disabled collider";
  b->GetComponent<engine::SphereCollider>()->SetEnabled(true);
  rig.host.RunFrames(2);
  // One enter from the start and one from switching the collider back on; neither object moved in
  // between.
  EXPECT_EQ(rig.Count(true, "a", "b"), 2);

  a->SetActive(false);
  rig.host.RunFrames(2);
  a->SetActive(true);
  rig.host.RunFrames(2);
  // The third enter comes from deactivating the whole object, which ends the overlap as silently
  // as disabling its collider did.
  EXPECT_EQ(rig.Count(true, "b", "a"), 3);
  EXPECT_EQ(rig.Count(false, "a", "b") + rig.Count(false, "b", "a"), 0);
}

TEST(Trigger, ReportsToTheRigidbodyObjectOfAChildCollider) {
  Rig rig;
  GameObject* player = GameObject::Create("player");
  player->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  auto* playerLog = rig.Record(player);
  // The collider sits on a child while the body and the recorder sit on the parent, so the call
  // has to climb to the body's object. The coin, in turn, hears the name of the collider's own
  // object, not the player's.
  MakeSphere("sensor", {0, 0, 0}, 1, true, &player->GetTransform());
  GameObject* coin = MakeSphere("coin", {0.5f, 0, 0}, 0.5f, true);
  rig.Record(coin);
  rig.host.RunFrames(2);
  EXPECT_EQ(playerLog->enters, 1);
  EXPECT_EQ(rig.Count(true, "coin", "sensor"), 1);
  // The pair is held once, though both sides are told of it.
  EXPECT_EQ(engine::Engine::Current().System<engine::PhysicsWorld>().OverlapCount(), 1u);
}

TEST(Trigger, SolidPairsAndSameGroupPairsAreNotReported) {
  Rig rig;
  GameObject* chunk = GameObject::Create("chunk");
  // These two triggers overlap but hang under one chunk, which makes them one group. The s1 and s2
  // pair further on overlaps too, with no trigger on either side.
  rig.Record(MakeSphere("c1", {0, 0, 0}, 1, true, &chunk->GetTransform()));
  rig.Record(MakeSphere("c2", {0.5f, 0, 0}, 1, true, &chunk->GetTransform()));
  rig.Record(MakeSphere("s1", {10, 0, 0}, 1, false));
  rig.Record(MakeSphere("s2", {10.5f, 0, 0}, 1, false));
  rig.host.RunFrames(3);
  for (const auto& c : rig.calls) ADD_FAILURE() << c.self << " heard of " << c.other;
}

TEST(Trigger, LayerMatrixFiltersTriggers) {
  Rig rig;
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  world.IgnoreLayerCollision(20, 21);
  // All three spheres reach each other, the farthest pair being 1 apart against a reach of 2, so
  // the layers alone decide who meets.
  rig.Record(MakeSphere("a", {0, 0, 0}, 1, true, nullptr, 20));
  rig.Record(MakeSphere("b", {0.5f, 0, 0}, 1, true, nullptr, 21));
  rig.Record(MakeSphere("c", {-0.5f, 0, 0}, 1, true, nullptr, 22));
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(true, "a", "b"), 0);
  EXPECT_EQ(rig.Count(true, "a", "c"), 1);
  EXPECT_EQ(rig.Count(true, "b", "c"), 1);
  // Changing an object's layer is picked up on the next step.
  GameObject::Find("b")->SetLayer(22);
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(true, "a", "b"), 1);
}

// A solid that no trigger could meet is met as soon as one can: a sensor made later, or a
// layer pair let meet at run time.
TEST(Trigger, WhatNoTriggerCouldMeetIsMetOnceOneCan) {
  Rig rig;
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  world.IgnoreLayerCollision(23, 24);
  rig.Record(MakeBox("wall", {0, 0, 0}, {1, 1, 1}, false, nullptr, 23));
  rig.host.RunFrames(2);
  rig.Record(MakeSphere("probe", {0.5f, 0, 0}, 1, true, nullptr, 24));
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(true, "wall", "probe"), 0);
  // Passing false lifts the ignore. Nothing has moved since the last step, so the enter must come
  // from the changed layer pair itself.
  world.IgnoreLayerCollision(23, 24, false);
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.Count(true, "wall", "probe"), 1);
  rig.Record(MakeSphere("late", {-0.5f, 0, 0}, 1, true, nullptr, 25));
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.Count(true, "wall", "late"), 1);
}

TEST(Trigger, GrowingASensorAtRunTimeFindsWhatItNowReaches) {
  Rig rig;
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 1, true);
  rig.Record(MakeSphere("coin", {3, 0, 0}, 0.5f, true));
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(true, "coin", "sensor"), 0);
  // The reach grows from 1 + 0.5 = 1.5 to 2.6 + 0.5 = 3.1, just past the coin's distance of 3.
  sensor->GetComponent<engine::SphereCollider>()->SetRadius(2.6f);
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.Count(true, "coin", "sensor"), 1);
}

// A behaviour that reacts the way pickups do: destroys what touched it and spawns something.
class Spawner : public engine::Behaviour {
 public:
  int enters = 0;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    ++enters;
    engine::Object::Destroy(&other.GetGameObject());
    MakeSphere("spawned", GetTransform().Position(), 1, true);
    // Switching off its own collider in the middle of the callbacks ends the pairs still waiting,
    // which is what holds enters at 1.
    GetComponent<engine::Collider>()->SetEnabled(false);
  }
};

TEST(Trigger, CallbacksMayDestroyCreateAndDisable) {
  Rig rig;
  GameObject* a = MakeSphere("a", {0, 0, 0}, 1, true);
  auto* spawner = a->AddComponent<Spawner>();
  for (int i = 0; i < 3; ++i) rig.Record(MakeSphere("b" + std::to_string(i), {0.2f * i, 0, 0}, 1, true));
  rig.host.RunFrames(3);
  // The first enter disabled a's collider: the other pairs with it were over before their turn.
  EXPECT_EQ(spawner->enters, 1);
  // Which of the three is met first is left open, so the test counts those still found instead of
  // naming the one destroyed.
  int survivors = 0;
  for (int i = 0; i < 3; ++i) survivors += GameObject::Find("b" + std::to_string(i)) != nullptr;
  EXPECT_EQ(survivors, 2);
  EXPECT_NE(GameObject::Find("spawned"), nullptr);
}

TEST(Trigger, TimeScaleZeroRunsNoStep) {
  Rig rig;
  engine::Time::SetTimeScale(0);
  rig.Record(MakeSphere("a", {0, 0, 0}, 1, true));
  rig.Record(MakeSphere("b", {0.5f, 0, 0}, 1, true));
  rig.host.RunFrames(5);
  EXPECT_TRUE(rig.calls.empty());
  engine::Time::SetTimeScale(1);
  // One frame at normal scale is one step, and it finds the pair that was already overlapping
  // while time stood still: one call a side.
  rig.host.RunFrames(1);
  EXPECT_EQ(rig.calls.size(), 2u);
}

TEST(Trigger, ChunksMovedUnderALevelRootBecomeOneGroupEach) {
  Rig rig;
  GameObject* level = GameObject::Create("level");
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 0.5f, true, &level->GetTransform());
  rig.Record(sensor);
  for (int k = 0; k < 3; ++k) {
    GameObject* chunk = GameObject::Create("chunk" + std::to_string(k), &level->GetTransform());
    chunk->GetTransform().SetLocalPosition({4.0f + 20.0f * k, 0, 0});
    chunk->AddComponent<Mover>()->velocity = {-50, 0, 0};
    for (int i = 0; i < 5; ++i)
      MakeSphere("coin", {i * 3.0f, 0, 0}, 0.5f, true, &chunk->GetTransform());
  }
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  rig.host.RunFrames(3);
  // Sensor and coins share the level as root, and pairs within a group are not reported. The
  // enters counted below therefore depend on each moving chunk being split off into a group of its
  // own.
  EXPECT_EQ(world.GroupCount(), 4u) << "the level's own colliders, and one group per chunk";
  rig.host.RunFrames(80);
  // Three chunks of five coins, all under one name. The farthest starts at 4 + 40 + 12 = 56, and
  // 83 frames carry it 83 units, well past the sensor.
  EXPECT_EQ(rig.Count(true, "sensor", "coin"), 15);
}

// A coin three and four links below its chunk is placed by every link on the way: offsets
// that cancel only when all of them are taken put it on the sensor's path.
TEST(Trigger, DeepCoinsArePlacedByEveryLinkOfTheirChain) {
  Rig rig;
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 0.5f, true);
  rig.Record(sensor);
  GameObject* chunk = GameObject::Create("chunk");
  chunk->GetTransform().SetPosition({5, 0, 0});
  chunk->AddComponent<Mover>()->velocity = {-50, 0, 0};
  GameObject* row = GameObject::Create("row", &chunk->GetTransform());
  row->GetTransform().SetLocalPosition({0, 0, 2});
  GameObject* rack = GameObject::Create("rack", &row->GetTransform());
  rack->GetTransform().SetLocalPosition({0, 0, 2});
  // Across the path the links add up to 2 + 2 - 4 = 0.
  MakeSphere("deep", {0, 0, -4}, 0.3f, true, &rack->GetTransform());
  GameObject* shelf = GameObject::Create("shelf", &rack->GetTransform());
  shelf->GetTransform().SetLocalPosition({3, 0, -6});
  // Here four links cancel: 2 + 2 - 6 + 2 = 0. Dropping any one of them puts the coin at least 2
  // off the path, beyond the reach of 0.8.
  MakeSphere("deeper", {0, 0, 2}, 0.3f, true, &shelf->GetTransform());
  MakeSphere("off", {0, 0, 0}, 0.3f, true, &rack->GetTransform());  // 4 to the side: never met
  rig.host.RunFrames(20);
  EXPECT_EQ(rig.Count(true, "sensor", "deep"), 1);
  EXPECT_EQ(rig.Count(true, "sensor", "deeper"), 1);
  EXPECT_EQ(rig.Count(true, "sensor", "off"), 0);
}

// Chunks are laid out as copies of a template: the copy's colliders and bodies come out with
// the template's designer fields.
TEST(Trigger, CopiedTemplatesKeepTheirColliderFields) {
  Rig rig;
  GameObject* chunk = GameObject::Create("template");
  GameObject* coin = MakeSphere("coin", {0, 0, 0}, 2, true, &chunk->GetTransform());
  coin->GetComponent<engine::SphereCollider>()->SetCenter({0, 1, 0});
  auto* rb = coin->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetMass(3);
  chunk->SetActive(false);
  GameObject* copy = engine::AssetLoader::Instantiate(*chunk);
  ASSERT_NE(copy, nullptr);
  copy->GetTransform().SetPosition({20, 0, 0});
  copy->SetActive(true);
  auto* sc = copy->GetComponentInChildren<engine::SphereCollider>();
  auto* crb = copy->GetComponentInChildren<engine::Rigidbody>();
  ASSERT_TRUE(sc && crb);
  EXPECT_FLOAT_EQ(sc->Radius(), 2);
  EXPECT_TRUE(sc->IsTrigger());
  EXPECT_EQ(sc->Center(), glm::vec3(0, 1, 0));
  EXPECT_TRUE(crb->IsKinematic());
  EXPECT_FLOAT_EQ(crb->Mass(), 3);
  rig.Record(&sc->GetGameObject());
  // The copied sphere is centred at y = 1 with radius 2, so the probe is 2.4 away against a reach
  // of 2.5. With the centre left at 0 the distance would be 3.4, and no contact would follow.
  MakeSphere("probe", {20, 3.4f, 0}, 0.5f, true);  // reached only by the copied radius and centre
  rig.host.RunFrames(2);
  EXPECT_EQ(rig.Count(true, "coin", "probe"), 1);
}
