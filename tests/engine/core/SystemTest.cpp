// Systems made on first use in the middle of a frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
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

}  // namespace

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
