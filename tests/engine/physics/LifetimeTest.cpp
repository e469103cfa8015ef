// The physics keeps no hold on transforms past their life, and says nothing false about pairs
// whose colliders change hands.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestKit.h"

using namespace physics_test;
using engine::GameObject;

namespace {

// Runs `action` once, in its first Update.
class OnceInUpdate : public engine::Behaviour {
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    if (action) std::exchange(action, nullptr)();
  }
};

engine::Transform& T(GameObject* go) { return go->GetTransform(); }

}  // namespace

// A coin is taken off its chunk (or off a part of it) and that chunk dies in the same Update,
// with or without a fixed step in between: the coin lives on in its new place and is met there.
struct OrphanCase {
  const char* name;
  bool nested;      // the coin sits under chunk/part, and the part is what dies
  bool moveFirst;   // the chunk has moved (is a group of its own) before
  bool timeFrozen;  // time scale 0 while it happens, so no step runs for a while
};

class Orphan : public ::testing::TestWithParam<OrphanCase> {};

TEST_P(Orphan, DestroyingWhatACoinWasTakenOffIsSafe) {
  const OrphanCase oc = GetParam();
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* level = GameObject::Create("level");
  GameObject* chunk = GameObject::Create("chunk", &T(level));
  GameObject* part = GameObject::Create("part", &T(chunk));
  GameObject* coin = MakeSphere("coin", {30, 0, 0}, 0.5f, true, oc.nested ? &T(part) : &T(chunk));
  MakeSphere("other", {35, 0, 0}, 0.5f, true, &T(chunk));
  auto* coinLog = coin->AddComponent<TriggerRecorder>();
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 1, true);
  host.RunFrames(2);
  if (oc.moveFirst) {
    T(chunk).SetLocalPosition({1, 0, 0});
    host.RunFrames(2);
  }
  if (oc.timeFrozen) engine::Time::SetTimeScale(0);
  auto* once = sensor->AddComponent<OnceInUpdate>();
  once->action = [&] {
    T(coin).SetParent(nullptr);
    engine::Object::Destroy(oc.nested ? part : chunk);
  };
  host.RunFrames(3);
  engine::Time::SetTimeScale(1);
  host.RunFrames(2);
  EXPECT_EQ(coinLog->enters, 0);
  // Still a working collider: brought to the sensor, it is met.
  T(coin).SetPosition({0.5f, 0, 0});
  host.RunFrames(2);
  EXPECT_EQ(coinLog->enters, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Orphan,
                         ::testing::Values(OrphanCase{"chunk", false, false, false},
                                           OrphanCase{"movedChunk", false, true, false},
                                           OrphanCase{"part", true, false, false},
                                           OrphanCase{"movedChunkPart", true, true, false},
                                           OrphanCase{"frozenChunk", false, true, true},
                                           OrphanCase{"frozenPart", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A group root that dies while it still holds a collider moved elsewhere, then a new object
// where it was: the new one is a group of its own and the old collider is not lost.
TEST(Lifetime, RootsDyingAndNewOnesMadeInTheirPlaceKeepEveryCollider) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  GameObject* keep = MakeSphere("keep", {0, 0, 0}, 0.5f, true);
  for (int round = 0; round < 20; ++round) {
    GameObject* chunk = GameObject::Create("chunk");
    GameObject* coin = MakeSphere("coin", {0.3f, 0, 0}, 0.5f, true, &T(chunk));
    host.RunFrames(1);
    T(coin).SetParent(nullptr);
    engine::Object::Destroy(chunk);
    host.RunFrames(1);
    engine::Object::Destroy(coin);
  }
  host.RunFrames(2);
  EXPECT_EQ(world.ColliderCount(), 1u);
  EXPECT_EQ(world.GroupCount(), 1u);
  EXPECT_NE(keep, nullptr);
}

// A chunk that goes and one made in the same frame, which takes its place in the world's
// tables: the new chunk's coin is met where it is (a coin that goes ends its overlap with no
// exit call), the old one's never again.
TEST(Lifetime, AGroupMadeWhereOneWentIsMetAtItsOwnPlace) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 0.5f, true);
  auto* log = sensor->AddComponent<TriggerRecorder>();
  GameObject* road = GameObject::Create("road");
  GameObject* old = GameObject::Create("old", &T(road));
  MakeSphere("oldCoin", {30, 0, 0}, 0.5f, true, &T(old));
  host.RunFrames(2);
  for (int round = 0; round < 3; ++round) {
    engine::Object::Destroy(old);
    old = GameObject::Create("new", &T(road));
    MakeSphere("coin", {round == 1 ? 0.5f : 30.0f, 0, 0}, 0.5f, true, &T(old));
    host.RunFrames(2);
    EXPECT_EQ(log->enters, round >= 1 ? 1 : 0) << "round " << round;
    EXPECT_EQ(world.OverlapCount(), round == 1 ? 1u : 0u) << "round " << round;
  }
}

// A magnet takes a coin it overlaps and draws it in as a child: one enter, no exit while it
// overlaps, whether the coin is then moved inside its new parent or not; one exit once it is
// carried out of reach.
struct TakeCase {
  const char* name;
  bool body;        // the magnet's object carries a kinematic rigidbody
  bool drawInward;  // the coin is moved inside the magnet after parenting
};

class Take : public ::testing::TestWithParam<TakeCase> {};

TEST_P(Take, ParentingUnderTheOverlappingSensorReportsNothingNew) {
  const TakeCase tc = GetParam();
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* hero = GameObject::Create("hero");
  if (tc.body) hero->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  GameObject* magnet = MakeSphere("magnet", {0, 0, 0}, 3, true, &T(hero));
  auto* magnetLog = magnet->AddComponent<TriggerRecorder>();
  GameObject* chunk = GameObject::Create("chunk");
  GameObject* coin = MakeSphere("coin", {2, 0, 0}, 0.5f, true, &T(chunk));
  MakeSphere("far", {20, 0, 0}, 0.5f, true, &T(chunk));
  host.RunFrames(2);
  ASSERT_EQ(magnetLog->enters, 1);
  T(coin).SetParent(&T(magnet));
  host.RunFrames(2);
  for (int i = 0; i < 5 && tc.drawInward; ++i) {
    T(coin).SetLocalPosition(T(coin).LocalPosition() * 0.5f);
    host.RunFrames(1);
  }
  EXPECT_EQ(magnetLog->enters, 1);
  EXPECT_EQ(magnetLog->exits, 0);
  T(coin).SetLocalPosition({10, 0, 0});
  host.RunFrames(2);
  EXPECT_EQ(magnetLog->enters, 1);
  EXPECT_EQ(magnetLog->exits, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Take,
                         ::testing::Values(TakeCase{"still", false, false}, TakeCase{"drawn", false, true},
                                           TakeCase{"bodyStill", true, false}, TakeCase{"bodyDrawn", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sensor between the old and the new place of a moved coin: motion of any length is swept
// (at 300 units/s a step covers 6 units, and a long jump more), a teleport is not.
struct JumpCase {
  const char* name;
  float distance;
  bool teleport;
  int enters;
};

class Jump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(Jump, MotionIsSweptAndTeleportsAreNot) {
  const JumpCase jc = GetParam();
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 0.5f, true);
  auto* log = sensor->AddComponent<TriggerRecorder>();
  GameObject* road = GameObject::Create("road");
  GameObject* chunk = GameObject::Create("chunk", &T(road));
  T(chunk).SetLocalPosition({-jc.distance / 2, 0, 0});
  MakeSphere("coin", {0, 0, 0}, 0.5f, true, &T(chunk));
  host.RunFrames(2);
  if (jc.teleport) {
    T(chunk).Teleport({jc.distance / 2, 0, 0});
  } else {
    T(chunk).SetPosition({jc.distance / 2, 0, 0});
  }
  host.RunFrames(2);
  EXPECT_EQ(log->enters, jc.enters);
  EXPECT_EQ(log->exits, jc.enters);
}

INSTANTIATE_TEST_SUITE_P(Cases, Jump,
                         ::testing::Values(JumpCase{"step300", 6, false, 1}, JumpCase{"long", 40, false, 1},
                                           JumpCase{"teleport", 6, true, 0}, JumpCase{"longTeleport", 40, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Teleporting the road moves every chunk under it without sweeping any of them.
TEST(Lifetime, TeleportingAnAncestorPlacesTheGroupsBelowIt) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* sensor = MakeSphere("sensor", {0, 0, 0}, 0.5f, true);
  auto* log = sensor->AddComponent<TriggerRecorder>();
  GameObject* road = GameObject::Create("road");
  T(road).SetPosition({-20, 0, 0});
  for (int k = 0; k < 3; ++k) {
    GameObject* chunk = GameObject::Create("chunk", &T(road));
    T(chunk).SetLocalPosition({k * 2.0f, 0, 0});
    MakeSphere("coin", {0, 0, 0}, 0.5f, true, &T(chunk));
    T(chunk).SetLocalPosition({k * 2.0f + 0.1f, 0, 0});  // a group of its own
  }
  host.RunFrames(2);
  T(road).Teleport({20, 0, 0});
  host.RunFrames(2);
  EXPECT_EQ(log->enters, 0);
  T(road).SetPosition({-20, 0, 0});
  host.RunFrames(2);
  EXPECT_EQ(log->enters, 3);
}
