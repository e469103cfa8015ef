/*
 * Checks when a ParticleSystem emits, stops and reports that it has stopped, how many particles it
 * holds, and what a renderer reads from it. Most tests use a Fixture, which configures an inactive
 * object; the test adjusts the fields, activates it and steps a host in 0.05 s frames. A
 * StopRecorder on the same object notes the time of each stop notice, so the tests can compare it
 * with delay, duration and lifetime. Time checks allow 0.051 s, one frame and a little rounding.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetLimits.h"
#include "engine/core/Log.h"

#include <cmath>
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// Records when the stop notice arrives, in unscaled seconds.
class StopRecorder : public Behaviour {
 public:
  // One entry per notice, so the size counts the notices and the values tell when they came.
  std::vector<double> notices;

 protected:
  void OnParticleSystemStopped() override { notices.push_back(Time::UnscaledTime()); }
};

struct Fixture {
  HeadlessHost host{{}, 0.05f};
  GameObject* go = GameObject::Create("fx");
  ParticleSystem* ps;
  StopRecorder* recorder;

  explicit Fixture(bool playOnAwake = true) {
    // Configured before it wakes, as a prefab would be.
    go->SetActive(false);
    // The defaults give a one-shot effect: 0.25 s of delay, 1 s of emission at 20 per second, and
    // particles that live 0.5 s. Tests may still change the fields before they activate the
    // object.
    ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    ps->startDelay = 0.25f;
    ps->rateOverTime = 20;
    ps->stopAction = ParticleStopAction::Callback;
    ps->playOnAwake = playOnAwake;
    recorder = go->AddComponent<StopRecorder>();
  }
};

}  // namespace

TEST(ParticleSystem, OneShotNoticeComesWhenTheLastParticleDies) {
  Fixture f;
  f.go->SetActive(true);
  EXPECT_TRUE(f.ps->IsPlaying());
  f.host.RunFrames(4);  // 0.2 s: still in the start delay
  EXPECT_EQ(f.ps->ParticleCount(), 0);
  f.host.RunFrames(10);
  // 14 frames are 0.7 s, so emission has run for 0.45 s: about 20 x 0.45 = 9 particles, none yet
  // old enough to die.
  EXPECT_GT(f.ps->ParticleCount(), 5);
  // Emission ends at 0.25 + 1 s; the last particles live 0.5 s more.
  f.host.RunUntil([&] { return !f.ps->IsPlaying(); }, 200);
  ASSERT_EQ(f.recorder->notices.size(), 1u);
  EXPECT_NEAR(f.recorder->notices[0], 1.75, 0.051);
  EXPECT_TRUE(f.ps->IsStopped());
  f.host.RunFrames(20);
  EXPECT_EQ(f.recorder->notices.size(), 1u) << "one notice per play";
}

TEST(ParticleSystem, StopEndsPlayingAtOnceAndNotifiesAfterParticlesDie) {
  struct Case {
    ParticleStopBehavior behavior;
    double noticeAfterStop;
  };
  // StopEmitting waits for the youngest particle, up to its full 0.5 s lifetime. Clearing leaves
  // nothing to wait for, so the notice comes with the next 0.05 s frame.
  for (Case c : {Case{ParticleStopBehavior::StopEmitting, 0.5}, Case{ParticleStopBehavior::StopEmittingAndClear, 0.05}}) {
    Fixture f;
    f.ps->loop = true;
    f.go->SetActive(true);
    f.host.RunFrames(10);
    ASSERT_GT(f.ps->ParticleCount(), 0);
    double stoppedAt = Time::UnscaledTime();
    f.ps->Stop(true, c.behavior);
    // Both flags drop inside Stop, before any frame runs and while the notice is still to come.
    EXPECT_FALSE(f.ps->IsPlaying());
    EXPECT_FALSE(f.ps->IsEmitting());
    f.host.RunFrames(20);
    ASSERT_EQ(f.recorder->notices.size(), 1u);
    EXPECT_NEAR(f.recorder->notices[0] - stoppedAt, c.noticeAfterStop, 0.051);
  }
}

TEST(ParticleSystem, LoopingNeverNotifiesAndDisablingIsSilent) {
  Fixture f;
  f.ps->loop = true;
  f.go->SetActive(true);
  // 5 s, several 1 s cycles, so the end of a cycle would have had the chance to send a notice.
  f.host.RunFrames(100);
  EXPECT_TRUE(f.ps->IsPlaying());
  EXPECT_TRUE(f.recorder->notices.empty());
  f.go->SetActive(false);
  f.host.RunFrames(5);
  EXPECT_TRUE(f.recorder->notices.empty());
  EXPECT_EQ(f.ps->ParticleCount(), 0);
  // Enabling again plays from the start (playOnAwake), as a pooled effect expects.
  f.go->SetActive(true);
  EXPECT_TRUE(f.ps->IsPlaying());
  // No frame has run since activation, so the cycle stands at exactly 0.
  EXPECT_FLOAT_EQ(f.ps->CycleTime(), 0.0f);
}

TEST(ParticleSystem, StopActionsOtherThanCallback) {
  for (ParticleStopAction action : {ParticleStopAction::None, ParticleStopAction::Disable, ParticleStopAction::Destroy}) {
    Fixture f;
    f.ps->stopAction = action;
    f.ps->startDelay = 0;
    f.ps->duration = 0.1f;
    f.ps->startLifetime = 0.1f;
    f.go->SetActive(true);
    // Taken while the object is alive, because f.go dangles once Destroy has run; the loop leaves
    // through continue before it touches f.go or the recorder again.
    Ref<GameObject> ref(f.go);
    // Emission and the last particle end after about 0.1 + 0.1 = 0.2 s, so 1 s is ample for the
    // action to happen.
    f.host.RunFrames(20);
    if (action == ParticleStopAction::Destroy) {
      EXPECT_TRUE(ref.IsEmpty());
      continue;
    }
    EXPECT_TRUE(f.recorder->notices.empty());
    EXPECT_EQ(f.go->ActiveSelf(), action == ParticleStopAction::None);
  }
}

TEST(ParticleSystem, BurstsAndCapCountExactly) {
  Fixture f(false);
  f.ps->rateOverTime = 0;
  f.ps->startDelay = 0;
  f.ps->loop = true;
  f.ps->duration = 0.5f;
  // Longer than the whole test, so no particle dies and the counts are plain sums of bursts.
  f.ps->startLifetime = 10;
  f.ps->bursts = {{0.0f, 10}, {0.2f, 5}};
  f.go->SetActive(true);
  EXPECT_FALSE(f.ps->IsPlaying()) << "playOnAwake off";
  f.ps->Play();
  f.host.RunFrames(2);  // 0.1 s
  EXPECT_EQ(f.ps->ParticleCount(), 10);
  f.host.RunFrames(7);  // 0.45 s
  EXPECT_EQ(f.ps->ParticleCount(), 15);
  f.host.RunFrames(10);  // 0.95 s: the second cycle's bursts too
  EXPECT_EQ(f.ps->ParticleCount(), 30);
  f.ps->maxParticles = 32;
  // Now at 1.45 s. The third cycle's bursts at 1.0 and 1.2 s would make 45, but the cap leaves
  // room for only 2 more than the 30 alive.
  f.host.RunFrames(10);
  EXPECT_EQ(f.ps->ParticleCount(), 32);
  f.ps->Clear();
  EXPECT_EQ(f.ps->ParticleCount(), 0);
  EXPECT_TRUE(f.ps->IsPlaying());
}

// What a file can ask of one system is capped: the values are clamped with a warning, and huge
// or broken numbers never overflow a count.
TEST(ParticleSystem, RatesAndCountsAreClampedToTheLimits) {
  const int cap = AssetLimits::Current().maxParticles;
  struct Case {
    float rate;
    int32_t maxParticles;
    float burst;
  };
  // The rows cover values too large for an int32 count, such as a burst of 3e9, as well as
  // negative ones and NaN.
  for (const Case& c : std::vector<Case>{{1e9f, INT32_MAX, 0}, {1e30f, -5, 1e30f}, {std::nanf(""), 50, std::nanf("")},
                                         {-1e30f, INT32_MAX, -1e30f}, {0, INT32_MAX, 3e9f}}) {
    Fixture f(false);
    f.ps->startDelay = 0;
    f.ps->startLifetime = 100;
    f.ps->loop = true;
    f.ps->rateOverTime = c.rate;
    f.ps->maxParticles = c.maxParticles;
    f.ps->bursts = {{0.0f, c.burst}};
    f.go->SetActive(true);
    // Opened just before Play, with playOnAwake off, so the warning has to come from Play itself.
    LogCapture log;
    f.ps->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is clamped to")) << c.rate;
    EXPECT_LE(f.ps->maxParticles, cap);
    EXPECT_GE(f.ps->maxParticles, 0);
    // A comparison with NaN is false, so this also proves that a NaN rate was replaced.
    EXPECT_LE(f.ps->rateOverTime, AssetLimits::Current().maxEmissionRate);
    f.host.RunFrames(20);
    // Worked out from the requested value, not the clamped field: -5 allows 0 particles, 50 allows
    // at most 50, and INT32_MAX allows the cap.
    EXPECT_LE(f.ps->ParticleCount(), std::max(0, std::min(c.maxParticles, cap))) << c.rate;
  }
  // Within the limits nothing is changed or logged.
  Fixture f(false);
  f.go->SetActive(true);
  LogCapture log;
  f.ps->Play();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(f.ps->rateOverTime, 20);
  // Fixture leaves maxParticles alone, so this is the class default.
  EXPECT_EQ(f.ps->maxParticles, 1000);
}

TEST(ParticleSystem, SameSeedSameParticlesAndGravityPulls) {
  auto run = [](uint32_t seed) {
    HeadlessHost host({}, 0.05f);
    // Seeded before the system exists, so its random draws start from the same state in each run
    // with that seed.
    Random::InitState(seed);
    auto* go = GameObject::Create("fx");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Sphere;
    ps->startSpeedVariation = 0.5f;
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSimulationSpace::World;
    go->SetActive(true);
    host.RunFrames(10);
    // Copied out because the host, and the system with it, goes away when the lambda returns.
    std::vector<Particle> out(ps->Particles().begin(), ps->Particles().end());
    return out;
  };
  auto a = run(7), b = run(7), c = run(8);
  // Equal sizes make b[i] valid in the loop below. Positions are compared exactly, as the same
  // seed must repeat the same arithmetic.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  EXPECT_NE(a[0].position, c[0].position);
  // Gravity: the oldest particles have been pulled down by about g t^2 / 2 more than they rose.
  float meanVy = 0;
  for (const Particle& p : a) meanVy += p.velocity.y;
  // A sphere sends particles up as well as down, so their starting speeds tend to cancel in the
  // mean and gravity's pull remains.
  EXPECT_LT(meanVy / a.size(), -1.0f);
}

TEST(ParticleSystem, RendererSeesLiveParticlesInWorldSpace) {
  Fixture f;
  f.ps->loop = true;
  f.ps->startDelay = 0;
  f.ps->startSpeed = 0;
  f.ps->shape = ParticleShape::Box;
  // With a box of no size and no start speed, particles stay at the emitter, so their world x must
  // be the object's 5.
  f.ps->shapeBox = {0, 0, 0};
  f.ps->colorOverLifetime = true;
  f.ps->endSizeFactor = 0;
  f.go->GetTransform().SetPosition({5, 0, 0});
  f.go->SetActive(true);
  f.host.RunFrames(5);
  ASSERT_FALSE(f.ps->Particles().empty());
  for (const Particle& p : f.ps->Particles()) {
    // The w of 1 makes the matrix apply its translation, without which x would miss the object's
    // offset.
    glm::vec3 world = glm::vec3(f.ps->SimulationToWorld() * glm::vec4(p.position, 1));
    EXPECT_NEAR(world.x, 5, 1e-4f);
    EXPECT_LE(p.size, f.ps->startSize);
    EXPECT_LE(p.color.w, 1.0f);
  }
  auto& sys = Engine::Current().System<AnimationSystem>();
  EXPECT_EQ(sys.ParticleSystems().size(), 1u);
}
