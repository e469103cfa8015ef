// Refs, destruction and the lifecycle hooks.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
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

TEST(Lifecycle, ActivationScopeWakesWhatTurnsActiveInsideIt) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  {
    ActivationScope scope;
    GameObject* p = GameObject::Create("p");
    p->SetActive(false);
    GameObject::Create("c", &p->GetTransform())->AddComponent<Recorder>(&log);
    p->SetActive(true);
    EXPECT_TRUE(log.lines.empty());
  }
  EXPECT_EQ(log.Take(), (Lines{"c.Awake", "c.OnEnable"}));
}

namespace {

struct alignas(64) Aligned : Behaviour {
  float lanes[16] = {};
};
struct Large : Behaviour {
  char bytes[4000] = {};
};

}  // namespace

// Objects come from the engine's blocks up to a size and from the heap past it; either way
// they keep their alignment and are freed once.
TEST(Lifecycle, ObjectsOfAnySizeAndAlignmentLiveAndDie) {
  HeadlessHost host;
  gFreed = 0;
  std::vector<Ref<Aligned>> aligned;
  for (int i = 0; i < 50; ++i) {
    GameObject* go = GameObject::Create("o" + std::to_string(i));
    auto* a = go->AddComponent<Aligned>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    aligned.emplace_back(a);
    go->AddComponent<Large>()->bytes[3999] = 1;
    go->AddComponent<Counted>();
  }
  for (auto& a : aligned) Object::Destroy(&a->GetGameObject());
  host.Step();
  EXPECT_EQ(gFreed, 50);
  GameObject* again = GameObject::Create("again");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(again->AddComponent<Aligned>()) % 64, 0u);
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

namespace {

// Makes an object with a Recorder from one of its own hooks, as an effect spawned at level end does.
struct HookSpawner : Behaviour {
  enum class In { Disable, Destroy };
  HookLog* log = nullptr;
  In in = In::Destroy;
  bool asChild = true;
  int chain = 0;  // the spawned object spawns again, this many times
  void OnDisable() override {
    if (in == In::Disable) Spawn();
  }
  void OnDestroy() override {
    if (in == In::Destroy) Spawn();
  }
  void Spawn() {
    GameObject* fx = GameObject::Create("fx" + std::to_string(chain), asChild ? &GetTransform() : nullptr);
    fx->AddComponent<Recorder>(log);
    if (chain > 0) {
      auto* next = fx->AddComponent<HookSpawner>();
      next->log = log;
      next->in = in;
      next->asChild = asChild;
      next->chain = chain - 1;
    }
  }
};

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(Lifecycle, ObjectsMadeInDestroyHooksDieWithFullHooks) {
  struct Case {
    HookSpawner::In in;
    bool asChild;
    bool bySceneReplace;
  };
  const Case cases[] = {
      {HookSpawner::In::Disable, true, false},  {HookSpawner::In::Destroy, true, false},
      {HookSpawner::In::Disable, true, true},   {HookSpawner::In::Destroy, false, true},
      {HookSpawner::In::Disable, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "in " << (c.in == HookSpawner::In::Disable ? "OnDisable" : "OnDestroy")
                                      << (c.asChild ? ", child" : ", root")
                                      << (c.bySceneReplace ? ", scene replaced" : ", destroyed"));
    HookLog log;
    HeadlessHost host;
    SceneManager& sm = host.GetEngine().Scenes();
    GameObject* level = GameObject::Create("level");
    auto* s = level->AddComponent<HookSpawner>();
    s->log = &log;
    s->in = c.in;
    s->asChild = c.asChild;
    s->chain = 1;  // fx1 spawns fx0 from its own hook
    host.Step();
    if (c.bySceneReplace) {
      sm.RequestReplace("next", nullptr);
      host.Step();
    } else {
      Object::Destroy(level);
    }
    Lines lines = log.Take();
    for (const char* fx : {"fx1", "fx0"}) {
      SCOPED_TRACE(fx);
      const std::string name(fx);
      EXPECT_TRUE(Has(lines, name + ".Awake"));
      EXPECT_TRUE(Has(lines, name + ".OnDisable"));
      EXPECT_TRUE(Has(lines, name + ".OnDestroy"));
    }
    EXPECT_EQ(GameObject::Find("fx1"), nullptr);
    EXPECT_EQ(GameObject::Find("fx0"), nullptr);
    host.RunFrames(2);  // under ASan: nothing still lists a freed behaviour
    EXPECT_TRUE(sm.ActiveScene().RootObjects().empty());
    EXPECT_TRUE(log.Take().empty()) << "nothing made in a hook lives on";
  }
}

TEST(Lifecycle, EndlessSpawningInDestroyHooksIsCutOff) {
  HookLog log;
  HeadlessHost host;
  LogCapture capture;
  GameObject* level = GameObject::Create("level");
  auto* s = level->AddComponent<HookSpawner>();
  s->log = &log;
  s->asChild = false;
  s->chain = 1000000;
  host.GetEngine().Scenes().RequestReplace("next", nullptr);
  host.RunFrames(2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "OnDestroy"));
  EXPECT_TRUE(host.GetEngine().Scenes().ActiveScene().RootObjects().empty());
}

TEST(Lifecycle, ChildDetachedWhileItsParentDiesDiesToo) {
  // Moved out by the parent's OnDisable, to the scene root or under a live object: it was in
  // the tree when Destroy was called, so it goes with it, hooks and all.
  for (bool underLiveObject : {false, true}) {
    SCOPED_TRACE(underLiveObject ? "under a live object" : "to the root");
    HookLog log;
    HeadlessHost host;
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* chunk = GameObject::Create("chunk");
    GameObject* coin = GameObject::Create("coin", &chunk->GetTransform());
    coin->AddComponent<Recorder>(&log);
    struct Detacher : Behaviour {
      Transform* child = nullptr;
      Transform* to = nullptr;
      void OnDisable() override { child->SetParent(to); }
    };
    auto* d = chunk->AddComponent<Detacher>();
    d->child = &coin->GetTransform();
    d->to = underLiveObject ? &keeper->GetTransform() : nullptr;
    host.Step();
    log.Take();
    Ref<GameObject> coinRef(coin);
    Object::Destroy(chunk);
    EXPECT_FALSE(coinRef);
    EXPECT_EQ(log.Take(), (Lines{"coin.OnDisable", "coin.OnDestroy"}));
    host.RunFrames(2);
    EXPECT_EQ(keeper->GetTransform().ChildCount(), 0);
    EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().RootObjects(), (std::vector<GameObject*>{keeper}));
    EXPECT_TRUE(log.Take().empty());
  }
}

TEST(FrameLists, BehavioursLeaveTheListsOfHooksTheyDoNotOverride) {
  HookLog log;  // outlives the host, whose teardown still logs
  HeadlessHost host;
  host.GetEngine().GetTime().fixedDeltaTime = host.FrameDelta();  // one fixed step per frame
  struct LateOnly : Behaviour {
    int late = 0;
    void LateUpdate() override { ++late; }
  };
  struct Hookless : Behaviour {};
  GameObject* go = GameObject::Create("mixed");
  go->AddComponent<Hookless>();
  auto* late = go->AddComponent<LateOnly>();
  go->AddComponent<Hookless>();
  GameObject::Create("all")->AddComponent<Recorder>(&log);
  host.RunFrames(2);  // a hook reaching the base once leaves its list at the next pass
  FrameLoop& loop = host.GetEngine().Loop();
  EXPECT_EQ(loop.ListedCount(kUpdateHook), 1u);
  EXPECT_EQ(loop.ListedCount(kFixedUpdateHook), 1u);
  EXPECT_EQ(loop.ListedCount(kLateUpdateHook), 2u);
  go->SetActive(false);
  go->SetActive(true);  // enabled again: back in the lists it overrides only
  host.RunFrames(2);
  EXPECT_EQ(late->late, 4);
  EXPECT_EQ(loop.ListedCount(kUpdateHook), 1u);
  EXPECT_EQ(loop.ListedCount(kLateUpdateHook), 2u);
  Lines lines = log.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "all.Update"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "all.FixedUpdate"), 4);
}

namespace {

// Declared types: the loop knows their hooks from the class.
class DeclaredLateOnly : public Behaviour {
  ENGINE_COMPONENT(DeclaredLateOnly)
 public:
  int late = 0;

 protected:
  void LateUpdate() override { ++late; }
};

class DeclaredHandler : public Behaviour {
  ENGINE_COMPONENT(DeclaredHandler)
};

// Derived from a declared type without a declaration of its own: it says nothing of itself.
class UndeclaredUpdater : public DeclaredHandler {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

}  // namespace

TEST(FrameLists, DeclaredTypesJoinOnlyTheListsOfHooksTheyOverride) {
  HeadlessHost host;
  FrameLoop& loop = host.GetEngine().Loop();
  GameObject* go = GameObject::Create("declared");
  for (int i = 0; i < 100; ++i) go->AddComponent<DeclaredHandler>();
  auto* late = go->AddComponent<DeclaredLateOnly>();
  auto* updater = go->AddComponent<UndeclaredUpdater>();
  // before any pass has run: a level built this frame costs its first frame nothing
  EXPECT_EQ(loop.ListedCount(kUpdateHook), 1u);
  EXPECT_EQ(loop.ListedCount(kFixedUpdateHook), 1u);
  EXPECT_EQ(loop.ListedCount(kLateUpdateHook), 2u);
  host.RunFrames(3);
  EXPECT_EQ(late->late, 3);
  EXPECT_EQ(updater->updates, 3);
  EXPECT_EQ(loop.ListedCount(kUpdateHook), 1u);
  EXPECT_EQ(loop.ListedCount(kLateUpdateHook), 1u) << "the undeclared one left at its first call";
}

namespace {

// Counts its updates; a toggler switches another behaviour off and on again inside its own Update.
class CountingUpdater : public Behaviour {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

class Toggler : public Behaviour {
 public:
  Behaviour* target = nullptr;

 protected:
  void Update() override {
    target->SetEnabled(false);
    target->SetEnabled(true);
  }
};

}  // namespace

// A behaviour switched off and on again in the middle of a pass keeps its place: the pass reaches
// it once if it had not yet run, and not again if it had.
TEST(FrameLists, ABehaviourDisabledAndEnabledAgainMidPassRunsOnceThatFrame) {
  for (bool targetFirst : {false, true}) {
    HeadlessHost host;
    GameObject* go = GameObject::Create("toggled");
    CountingUpdater* target = nullptr;
    Toggler* toggler = nullptr;
    if (targetFirst) target = go->AddComponent<CountingUpdater>();
    toggler = go->AddComponent<Toggler>();
    if (!targetFirst) target = go->AddComponent<CountingUpdater>();
    toggler->target = target;
    host.RunFrames(4);
    EXPECT_EQ(target->updates, 4) << (targetFirst ? "it ran before the toggle" : "the toggle came before its turn");
  }
}
