// Refs, destruction and the lifecycle hooks.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

int gFreed = 0;
struct Counted : Behaviour {
  ~Counted() override { ++gFreed; }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(Ref, ReadsEmptyAtOnceAndMemoryGoesAtFrameEnd) {
  HeadlessHost host;
  gFreed = 0;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->GetTransform());
  auto* c = child->AddComponent<Counted>();
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Counted> compRef(c);

  Object::Destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children die with their parent";
  EXPECT_FALSE(compRef);
  EXPECT_EQ(gFreed, 0) << "memory is kept until the frame ends";
  Object::Destroy(parent);  // a second destroy is harmless
  Object::Destroy(child);
  host.Step();
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().Roots().size(), 0u);
}

TEST(Ref, SlotReuseDoesNotRevive) {
  HeadlessHost host;
  Ref<GameObject> old(GameObject::Create("a"));
  Object::Destroy(old.Get());
  host.Step();
  GameObject* fresh = GameObject::Create("b");  // likely takes the freed slot
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST(Ref, DestroyedChildThenParentInOneFrame) {
  HeadlessHost host;
  gFreed = 0;
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  child->AddComponent<Counted>();
  parent->AddComponent<Counted>();
  Object::Destroy(child);
  Object::Destroy(parent);
  host.Step();
  EXPECT_EQ(gFreed, 2);
}

TEST(Lifecycle, OrderOnCreationAndFirstFrame) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>(&log);
  EXPECT_EQ(log.Take(), (Lines{"a.Awake", "a.OnEnable"}));
  host.GetEngine().GetTime().fixedDeltaTime = 1.0f / 60;  // one fixed step per frame
  host.Step();
  EXPECT_EQ(log.Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  auto* r = child->AddComponent<Recorder>(&log);
  r->SetEnabled(false);
  EXPECT_TRUE(log.Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(log.Take(), (Lines{"c.Awake"})) << "Awake runs even when the behaviour is disabled";
  r->SetEnabled(true);
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(log.Take(), (Lines{"c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  host.Step();
  host.Step();
  auto lines = log.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "c.Start"), 1);
}

TEST(Lifecycle, DestroyedEarlierInFrameGetsNoMoreCallbacks) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<Recorder>(&log);
  b->AddComponent<Recorder>(&log);
  host.Step();
  log.Take();
  ra->onUpdate = [b] { Object::Destroy(b); };
  host.Step();
  auto lines = log.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.Update"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.LateUpdate"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.OnDestroy"), 1);
}

TEST(Lifecycle, CreatedDuringUpdateStartsNextFrame) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  auto* spawner = GameObject::Create("s")->AddComponent<Recorder>(nullptr);
  bool spawned = false;
  spawner->onUpdate = [&] {
    if (!spawned) GameObject::Create("n")->AddComponent<Recorder>(&log);
    spawned = true;
  };
  host.Step();
  EXPECT_EQ(log.Take(), (Lines{"n.Awake", "n.OnEnable"})) << "no Update or LateUpdate before its Start";
  host.Step();
  auto lines = log.Take();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "n.Start");
}

TEST(Lifecycle, DestroyRunsDisableThenDestroyOverSubtree) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject* p = GameObject::Create("p");
  p->AddComponent<Recorder>(&log);
  GameObject* c = GameObject::Create("c", &p->GetTransform());
  c->AddComponent<Recorder>(&log);
  GameObject* hidden = GameObject::Create("h", &p->GetTransform());
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>(&log);
  log.Take();
  Object::Destroy(p);
  EXPECT_EQ(log.Take(), (Lines{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}))
      << "a never-awake behaviour gets no OnDestroy";
}

TEST(Lifecycle, ComponentDestroyedAlone) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>(&log);
  log.Take();
  Object::Destroy(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(log.Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
  host.Step();
  EXPECT_EQ(go->Components().size(), 1u);
  EXPECT_TRUE(go->IsAlive());
}

TEST(Lifecycle, ActivationScopeHoldsHooksUntilTreeIsBuilt) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  {
    ActivationScope scope;
    GameObject* p = GameObject::Create("p");
    p->AddComponent<Recorder>(&log);
    GameObject* c = GameObject::Create("c", &p->GetTransform());
    c->AddComponent<Recorder>(&log);
    EXPECT_TRUE(log.lines.empty());
  }
  EXPECT_EQ(log.Take(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST(SceneReplace, KeepsPersistentAndOrdersHooks) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  SceneManager& sm = host.GetEngine().Scenes();
  GameObject* keep = GameObject::Create("keep");
  keep->AddComponent<Recorder>(&log);
  GameObject::DontDestroyOnLoad(keep);
  GameObject::Create("a")->AddComponent<Recorder>(&log);
  GameObject::Create("b")->AddComponent<Recorder>(&log);
  host.Step();
  log.Take();

  sm.RequestReplace("Level2", [&](Scene& s) {
    EXPECT_EQ(&s, &sm.ActiveScene());
    GameObject::Create("n")->AddComponent<Recorder>(&log);
    log.Add("built");
  });
  EXPECT_TRUE(log.lines.empty()) << "replacement waits for the end of the frame";
  host.Step();
  auto lines = log.Take();
  // Old scene: all OnDisable, then all OnDestroy; then the new scene is built and wakes.
  Lines tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail, (Lines{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy", "built", "n.Awake", "n.OnEnable"}));
  EXPECT_TRUE(Ref<GameObject>(keep));
  EXPECT_EQ(sm.ActiveScene().Name(), "Level2");
  EXPECT_EQ(sm.FindObjectsOfType<Recorder>().size(), 2u) << "found across the level and the kept scene";
}

TEST(Focus, DeliveredToActiveEnabledBehaviours) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  GameObject::Create("on")->AddComponent<Recorder>(&log);
  auto* off = GameObject::Create("off")->AddComponent<Recorder>(&log);
  off->SetEnabled(false);
  log.Take();
  host.RunUntilQuit(2);
  auto lines = log.Take();
  EXPECT_EQ(lines.back(), "on.Unfocus") << "quitting delivers focus loss once";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "on.Unfocus"), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("off.", 0) == 0; }), 0);
}
