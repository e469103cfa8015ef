/*
 * Pins down how managers get their one instance, either as a component found or created in the
 * scene or as a plain object made on first use. In both cases Instance() does the work on demand
 * and the result belongs to the running engine, so each test starts a host before asking and the
 * host's end takes the instance with it. Counters in the small test classes show how often set-up
 * and destruction ran.
 */
#include <gtest/gtest.h>

#include "engine/host/HeadlessHost.h"
#include "game/foundation/SingleBehaviour.h"
#include "game/foundation/Singleton.h"

namespace {

class TestManager : public game::SingleBehaviour<TestManager> {
 public:
  int awakeCount = 0;

 protected:
  void Awake() override { ++awakeCount; }
};

// Asks for its own instance while waking, as managers that touch themselves on creation do.
class SelfAskingManager : public game::SingleBehaviour<SelfAskingManager> {
 public:
  SelfAskingManager* seenInAwake = nullptr;

 protected:
  // This call comes while the outer Instance() is still adding the component. The new object must
  // already be known by then, or the inner call would set out to create another.
  void Awake() override { seenInAwake = &Instance(); }
};

TEST(SingleBehaviour, CreatesOneObjectNamedAfterTheTypeAndKeepsIt) {
  engine::HeadlessHost host;
  TestManager& first = TestManager::Instance();
  EXPECT_EQ(first.GetGameObject().GetName(), "TestManager");
  EXPECT_EQ(first.awakeCount, 1);
  EXPECT_EQ(&TestManager::Instance(), &first);
  EXPECT_EQ(host.GetEngine().Scenes().FindObjectsOfType<TestManager>().size(), 1u);

  // A scene replacement keeps it.
  host.GetEngine().Scenes().RequestReplace("Level2", [](engine::Scene&) {});
  // The replacement was only requested; this step carries it out.
  host.Step();
  EXPECT_TRUE(first.IsAlive());
  EXPECT_EQ(&TestManager::Instance(), &first);
}

TEST(SingleBehaviour, AdoptsTheFirstFoundAndRemovesOtherObjects) {
  engine::HeadlessHost host;
  auto* a = engine::GameObject::Create("A");
  auto* b = engine::GameObject::Create("B");
  auto* ca = a->AddComponent<TestManager>();
  b->AddComponent<TestManager>();
  // Two on one object: only the extra component goes, not the object it shares.
  auto* extraOnA = a->AddComponent<TestManager>();

  // The first request finds three components on two objects. It adopts the one added first,
  // removes B whole and takes only the surplus component from A.
  TestManager& m = TestManager::Instance();
  EXPECT_EQ(&m, ca);
  EXPECT_TRUE(a->IsAlive());
  EXPECT_FALSE(b->IsAlive());
  EXPECT_FALSE(extraOnA->IsAlive());
  host.GetEngine().Scenes().RequestReplace("Next", [](engine::Scene&) {});
  host.Step();
  // Adoption also makes A outlive the scene change, although it was created as an ordinary object.
  EXPECT_EQ(&TestManager::Instance(), ca);
  EXPECT_TRUE(a->IsAlive());
}

TEST(SingleBehaviour, LaterDuplicatesAreLeftAlone) {
  engine::HeadlessHost host;
  TestManager& m = TestManager::Instance();
  auto* later = engine::GameObject::Create("Later")->AddComponent<TestManager>();
  // Duplicates are dealt with only while an instance is being looked for; once there is one, it is
  // returned as it is.
  EXPECT_EQ(&TestManager::Instance(), &m);
  EXPECT_TRUE(later->IsAlive());
}

TEST(SingleBehaviour, InstanceFromItsOwnAwakeIsTheOneBeingCreated) {
  engine::HeadlessHost host;
  SelfAskingManager& m = SelfAskingManager::Instance();
  EXPECT_EQ(m.seenInAwake, &m);
  EXPECT_EQ(host.GetEngine().Scenes().FindObjectsOfType<SelfAskingManager>().size(), 1u);
}

TEST(SingleBehaviour, AFreshEngineGetsAFreshInstance) {
  engine::ObjectId firstId;
  {
    engine::HeadlessHost host;
    // The id is kept rather than the address, since the object dies with its engine and a new one
    // could be given the same memory.
    firstId = TestManager::Instance().Id();
  }
  engine::HeadlessHost host;
  // TryInstance() reports null instead of creating, so it has to be asked before Instance() does
  // create one.
  EXPECT_EQ(TestManager::TryInstance(), nullptr);
  EXPECT_FALSE(TestManager::Instance().Id() == firstId);
}

struct Counted : game::Singleton<Counted> {
  // Static, so the count outlives both the instance and the engine, and tests set it to 0 first.
  // initsSeen keeps the count at this instance's own start: 1 at first, 2 after a release.
  static inline int inits = 0;
  int initsSeen = 0;

 protected:
  void OnInit() override { initsSeen = ++inits; }
};

TEST(Singleton, OnInitRunsOnceBeforeFirstUseAndAgainAfterRelease) {
  engine::HeadlessHost host;
  Counted::inits = 0;
  Counted& a = Counted::Instance();
  EXPECT_EQ(a.initsSeen, 1);
  EXPECT_EQ(&Counted::Instance(), &a);
  EXPECT_EQ(Counted::inits, 1);
  Counted::ReleaseInstance();
  EXPECT_EQ(Counted::Instance().initsSeen, 2);
}

struct Dropped : game::Singleton<Dropped> {
  // Constructions less destructions: back at 0, it proves that the instance was destroyed and not
  // merely forgotten.
  static inline int alive = 0;
  Dropped() { ++alive; }
  ~Dropped() override { --alive; }
};

// Two engines one after the other share no manager: each starts with its own.
TEST(Singleton, EachEngineHasItsOwn) {
  {
    engine::HeadlessHost host;
    Dropped::Instance();
    EXPECT_EQ(Dropped::alive, 1);
  }
  EXPECT_EQ(Dropped::alive, 0) << "the engine drops its managers as it shuts down";
  engine::HeadlessHost host;
  Counted::inits = 0;
  EXPECT_EQ(Counted::Instance().initsSeen, 1) << "no instance left from an earlier engine";
}

}  // namespace
