// Systems made on first use in the middle of a frame; which systems each phase walks.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

enum class Phase { Input, Assets, Fixed, Tweens, Animate, Camera, Render, EndOfFrame, BeforeReplace, Replaced };

// Sorts before everything, so inserting it shifts every system the frame is walking.
struct Early : EngineSystem {
  int Order() const override { return -1000000; }
};

struct Late : EngineSystem {
  Phase makeIn = Phase::Tweens;
  int calls = 0;
  int Order() const override { return 1000000; }
  void Hit(Phase p) {
    if (p != makeIn) return;
    ++calls;
    Engine::Current().System<Early>();
  }
  void OnInput() override { Hit(Phase::Input); }
  void OnAssetCompletions() override { Hit(Phase::Assets); }
  void OnFixedStep(float) override { Hit(Phase::Fixed); }
  void OnTweens() override { Hit(Phase::Tweens); }
  void OnAnimate() override { Hit(Phase::Animate); }
  void OnCamera() override { Hit(Phase::Camera); }
  void OnRender() override { Hit(Phase::Render); }
  void OnEndOfFrame() override { Hit(Phase::EndOfFrame); }
  void OnBeforeSceneReplace() override { Hit(Phase::BeforeReplace); }
  void OnSceneReplaced(Scene&) override { Hit(Phase::Replaced); }
};

// Many systems, so the new one also makes the list grow (and move) mid-walk.
template <int N>
struct Filler : EngineSystem {};

template <int... I>
void AddFillers(Engine& e, std::integer_sequence<int, I...>) {
  (e.AddSystem<Filler<I>>(), ...);
}

// Renders (only), writing its name; can sleep its render phase after a given number of frames.
struct Painter : EngineSystem {
  std::vector<std::string>* log = nullptr;
  const char* name = "";
  int order = 0;
  int sleepAfter = -1;
  int renders = 0;
  int Order() const override { return order; }
  void OnRender() override {
    log->push_back(name);
    if (++renders == sleepAfter) Sleep(kRenderPhase);
  }
  using EngineSystem::Wake;
};
struct PainterA : Painter {};
struct PainterB : Painter {};

// Wakes a sleeping system from its Update, as a game object that hands a system work would.
struct Waker : Behaviour {
  Painter* target = nullptr;
  int wakeAtFrame = 0;
  int frame = 0;
  void Update() override {
    if (++frame == wakeAtFrame) target->Wake(kRenderPhase);
  }
};

bool Lists(Engine& e, SystemPhase p, const EngineSystem& s) {
  const auto& list = e.PhaseSystems(p);
  return std::find(list.begin(), list.end(), &s) != list.end();
}

}  // namespace

TEST(Systems, APhaseWalksOnlyTheSystemsWithWorkThereInOrder) {
  HeadlessHost host;
  Engine& e = host.GetEngine();
  std::vector<std::string> log;
  auto& b = e.AddSystem<PainterB>();
  b.log = &log, b.name = "B", b.order = 2, b.sleepAfter = 1;
  auto& a = e.AddSystem<PainterA>();
  a.log = &log, a.name = "A", a.order = 1;
  auto* go = GameObject::Create("Waker");
  auto* waker = go->AddComponent<Waker>();
  waker->target = &b;
  waker->wakeAtFrame = 3;

  host.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
  log.clear();
  host.Step();  // holds the first fixed step
  EXPECT_EQ(log, (std::vector<std::string>{"A"})) << "B sleeps";
  for (int p = 0; p < kSystemPhaseCount; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Lists(e, static_cast<SystemPhase>(p), a), p == kRenderPhase) << "only the phase its type handles";
  }
  EXPECT_FALSE(Lists(e, kRenderPhase, b));
  log.clear();
  host.Step();  // woken in Update: renders in the same frame, in its place
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST(Systems, MadeMidPhaseJoinAfterItAndNothingRunsTwice) {
  for (Phase p : {Phase::Input, Phase::Assets, Phase::Fixed, Phase::Tweens, Phase::Animate, Phase::Camera,
                  Phase::Render, Phase::EndOfFrame, Phase::BeforeReplace, Phase::Replaced}) {
    SCOPED_TRACE(static_cast<int>(p));
    HeadlessHost host;
    Engine& e = host.GetEngine();
    e.GetTime().fixedDeltaTime = host.FrameDelta();  // one fixed step per frame
    AddFillers(e, std::make_integer_sequence<int, 7>{});
    Late& late = e.AddSystem<Late>();
    late.makeIn = p;
    e.Scenes().RequestReplace("next", nullptr);
    host.Step();
    EXPECT_EQ(late.calls, 1);
    EXPECT_NE(e.FindSystem<Early>(), nullptr) << "usable as soon as it is made";
    EXPECT_EQ(e.Systems().front().get(), e.FindSystem<Early>()) << "and in its place once the phase ends";
  }
}
