/*
 * Drives single tweens through a headless host with a fixed frame time and checks values,
 * callbacks and handle state after a known number of frames. Setters and callbacks write to locals
 * of the test, which makes progress readable as plain numbers. Besides timing, loops and easing,
 * the tests cover lifetimes: handles that outlive their tween, target or engine, and callbacks
 * that create, kill or replace tweens while the manager is stepping them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

// Frames of a tenth of a second keep the arithmetic readable.
class TweenTest : public ::testing::Test {
 protected:
  HeadlessHost host{EngineConfig{}, 0.1f};
  void Run(int frames) { host.RunFrames(frames); }
};

}  // namespace

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndIsExact) {
  float v = -1;
  TweenFloat(0, 100, 1, [&](float x) { v = x; });
  Run(5);
  // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, so 75 of 100.
  EXPECT_NEAR(v, 75.0f, 0.01f);
  Run(5);
  EXPECT_EQ(v, 100.0f);
}

TEST_F(TweenTest, StartValueIsCapturedWhenTheDelayEnds) {
  float v = 0;
  int starts = 0;
  Tween t = TweenFloat([&] { return v; }, [&](float x) { v = x; }, 10, 1)
                .SetEase(Ease::Linear)
                .SetDelay(0.5f)
                .OnStart([&] { ++starts; });
  Run(3);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(v, 0);
  v = 6;  // moved by someone else during the delay
  Run(7);  // 0.5 s past the delay
  EXPECT_EQ(starts, 1);
  // The start is read when the delay ends, so it is 6: 6 + (10 - 6) * 0.5 = 8. Elapsed() leaves
  // the delay out.
  EXPECT_NEAR(v, 8.0f, 0.02f);
  EXPECT_NEAR(t.Elapsed(), 0.5f, 0.02f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
  float scaled = 0, unscaled = 0;
  TweenFloat(0, 1, 1, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
  TweenFloat(0, 1, 1, [&](float x) { unscaled = x; }).SetEase(Ease::Linear).SetUnscaled();
  Run(2);
  Time::SetTimeScale(0);
  // Only the unscaled tween moves in these three frames: 2 + 3 frames give it 0.5, while the
  // scaled one holds 0.2 and later resumes from there.
  Run(3);
  EXPECT_NEAR(scaled, 0.2f, 1e-4);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4);
  Time::SetTimeScale(1);
  Run(1);
  EXPECT_NEAR(scaled, 0.3f, 1e-4);
}

TEST_F(TweenTest, KilledTweenNeverCompletesNorCallsBack) {
  int updates = 0, completes = 0, kills = 0;
  Tween t = TweenTimer(1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  Run(2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  Run(20);
  // The handle now refers to a dead tween, so these calls must neither revive it nor fire a
  // callback; the counters below stay as the kill left them.
  t.Complete();
  t.Kill(true);
  t.Restart();
  t.Play();
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToEndAndCompletesOnce) {
  float v = 0;
  int completes = 0;
  Tween t = TweenFloat(0, 5, 1, [&](float x) { v = x; }).SetDelay(2).OnComplete([&] { ++completes; });
  Run(1);
  // The tween is still in its 2 s delay, yet Kill(true) writes the end value and completes. The
  // second call finds it dead, which keeps the count at 1.
  t.Kill(true);
  t.Kill(true);
  Run(30);
  EXPECT_EQ(v, 5.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, HandleIsSafeAfterTargetDestroyed) {
  GameObject* go = GameObject::Create("coin");
  Transform* tr = &go->GetTransform();
  int calls = 0;
  // The callbacks touch the transform: running them after the destroy would be a use after free.
  Tween move = TweenPosition(*tr, {5, 0, 0}, 1).OnUpdate([&, tr] {
    ++calls;
    (void)tr->Position();
  });
  // The setter is an opaque closure, so the object is passed as the last argument to tie the
  // tween's life to it.
  Tween fade = TweenFloat(1, 0, 1, [&, tr](float) { (void)tr->LocalScale(); }, go).OnComplete([&] { ++calls; });
  Tween paused = TweenScale(*tr, 2.0f, 1);
  paused.Pause();
  Run(2);
  EXPECT_EQ(calls, 2);
  Time::SetTimeScale(0);  // scaled tweens stand still, yet their dead target still frees them
  Object::Destroy(go);
  EXPECT_FALSE(move.IsActive());  // at once, before the memory goes
  Run(20);
  EXPECT_EQ(TweenManager::Get().ActiveTweeners(), 0);
  Time::SetTimeScale(1);
  Run(20);
  EXPECT_EQ(calls, 2);
  move.Kill(true);
  fade.Complete();
  // Configuring through a dead handle must be as harmless as controlling it: the callback given
  // here is never run.
  move.SetEase(Ease::Linear).OnComplete([&] { ++calls; });
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, HandleFromAnEarlierEngineFindsNothing) {
  Tween old = TweenTimer(1);
  // Replaces the engine in place: the old host is destroyed before the new one is built in the
  // same storage, and the fixture later destroys the new one as its member. A handle from the
  // first engine must not reach a tween of the second, so old.Kill() leaves fresh running.
  host.~HeadlessHost();
  new (&host) HeadlessHost(EngineConfig{}, 0.1f);
  int completes = 0;
  Tween fresh = TweenTimer(0.1f).OnComplete([&] { ++completes; });
  old.Kill();
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  Run(2);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, Int64LandsExactlyOnLargeValues) {
  struct Case {
    int64_t from, to;
  };
  // The first target lies between two doubles, which are 1024 apart at that size. The second span,
  // 2^64 - 2, does not fit in int64_t. The third counts down, and the last ends at the type's
  // maximum, which a double would round up to 2^63, out of range.
  for (Case c : {Case{0, (int64_t{1} << 62) + 12345}, Case{INT64_MIN + 1, INT64_MAX}, Case{123, 9},
                 Case{INT64_MAX - 7, INT64_MAX}}) {
    std::vector<int64_t> seen;
    TweenInt64(c.from, c.to, 1, [&](int64_t v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // Eleven frames cover 1.1 s, so the tween has ended even if rounding leaves the tenth step
    // just short.
    Run(11);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.to);
    for (size_t i = 1; i < seen.size(); ++i)
      EXPECT_TRUE(c.to >= c.from ? seen[i] >= seen[i - 1] : seen[i] <= seen[i - 1]);
  }
  int64_t money = 1000;
  TweenInt64([&] { return money; }, [&](int64_t v) { money = v; }, 5'000'000'000'000, 0.5f);
  Run(6);
  EXPECT_EQ(money, 5'000'000'000'000);
}

TEST_F(TweenTest, LoopsRestartYoyoIncremental) {
  struct Case {
    LoopType type;
    float at15;  // value 1.5 s in
    float end;
  };
  // At 1.5 s the second loop is half done: Restart is at 5 again, Yoyo is on its way back from 10
  // to 0, and Incremental adds the first loop's 10 to reach 15.
  for (Case c : {Case{LoopType::Restart, 5, 10}, Case{LoopType::Yoyo, 5, 0}, Case{LoopType::Incremental, 15, 20}}) {
    float v = -1;
    int completes = 0;
    TweenFloat(0, 10, 1, [&](float x) { v = x; })
        .SetEase(Ease::Linear)
        .SetLoops(2, c.type)
        .OnComplete([&] { ++completes; });
    Run(15);
    EXPECT_NEAR(v, c.at15, 1e-3);
    EXPECT_EQ(completes, 0);
    Run(10);
    EXPECT_NEAR(v, c.end, 1e-3);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilCompleted) {
  int completes = 0;
  Tween t = TweenTimer(0.3f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Run(100);
  EXPECT_TRUE(t.IsActive());
  // 10 s hold 33 loops of 0.3 s; the bound of 30 leaves room for rounding.
  EXPECT_GE(t.CompletedLoops(), 30);
  t.Complete();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PauseRestartAndRelativeSnapping) {
  float v = 0;
  Tween t = TweenFloat([&] { return v; }, [&](float x) { v = x; }, 10, 1)
                .SetEase(Ease::Linear)
                .SetRelative()
                .SetSnapping();
  // Set before the first step, so 2 is the captured start, and the relative end becomes 2 + 10 =
  // 12.
  v = 2;
  Run(3);
  EXPECT_EQ(v, 5.0f);  // 2 + 3, a whole number
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Run(5);
  EXPECT_EQ(v, 5.0f);
  t.Play();
  Run(2);
  EXPECT_EQ(v, 7.0f);
  t.Restart();
  EXPECT_EQ(v, 2.0f);  // back to the captured start, not re-read
  Run(10);
  EXPECT_EQ(v, 12.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, OneAxisLeavesTheOthersToOtherCode) {
  GameObject* go = GameObject::Create("enemy");
  Transform& tr = go->GetTransform();
  tr.SetPosition({0, 0, 0});
  // The tween must write x alone. Were it to write back a whole position from its start, the lift
  // would be lost on each step and y would end at 1 instead of 10.
  TweenPositionX(tr, 4, 1).SetEase(Ease::Linear).OnUpdate([&] {
    glm::vec3 p = tr.Position();
    tr.SetPosition({p.x, p.y + 1, p.z});  // something else lifts it every step
  });
  Run(10);
  EXPECT_NEAR(tr.Position().x, 4, 1e-4);
  EXPECT_NEAR(tr.Position().y, 10, 1e-4);
}

TEST_F(TweenTest, TransformKindsReachTheirEnds) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  GameObject* go = GameObject::Create("child", &parent->GetTransform());
  Transform& tr = go->GetTransform();
  TweenLocalPosition(tr, {1, 2, 3}, 0.5f);
  TweenScale(tr, 2.0f, 0.5f);
  TweenLocalEulerAngles(tr, {0, 90, 0}, 0.5f);
  Run(6);
  // The parent stands at x = 10, so local (1, 2, 3) is (11, 2, 3) in world space.
  EXPECT_NEAR(glm::distance(tr.Position(), glm::vec3(11, 2, 3)), 0, 1e-4);
  EXPECT_NEAR(glm::distance(tr.LocalScale(), glm::vec3(2)), 0, 1e-5);
  EXPECT_NEAR(tr.LocalEulerAngles().y, 90, 1e-3);
  TweenRotation(tr, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)), 0.5f);
  Run(6);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(glm::abs(glm::dot(tr.Rotation(), glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)))), 1,
              1e-4);
}

TEST_F(TweenTest, PathMovesAtConstantSpeed) {
  GameObject* go = GameObject::Create("hero");
  Transform& tr = go->GetTransform();
  TweenPath(tr, {{1, 0, 0}, {1, 3, 0}}, 4).SetEase(Ease::Linear);  // 4 units long, 1 unit a second
  Run(10);
  // The first leg is 1 unit and the second 3. At constant speed the corner comes after 1 s of 4;
  // equal time per leg would put it at 2 s.
  EXPECT_NEAR(glm::distance(tr.Position(), glm::vec3(1, 0, 0)), 0, 1e-3);
  Run(10);
  EXPECT_NEAR(glm::distance(tr.Position(), glm::vec3(1, 1, 0)), 0, 1e-3);
  Run(21);
  EXPECT_EQ(tr.Position(), glm::vec3(1, 3, 0));

  tr.SetPosition({0, 0, 0});
  std::vector<glm::vec3> seen;
  TweenPath(tr, {{2, 2, 0}, {4, 0, 0}}, 1, PathType::CatmullRom).SetEase(Ease::Linear).OnUpdate([&] {
    seen.push_back(tr.Position());
  });
  Run(11);
  // Ten steps of 0.1 s fill the second and the eleventh frame adds no update, so seen[4] is the
  // position at 0.5 s.
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_NEAR(glm::distance(seen[4], glm::vec3(2, 2, 0)), 0, 0.05);  // halfway along a symmetric curve
  EXPECT_EQ(seen.back(), glm::vec3(4, 0, 0));
  for (size_t i = 2; i < seen.size(); ++i)  // equal steps along the curve
    EXPECT_NEAR(glm::distance(seen[i], seen[i - 1]), glm::distance(seen[1], seen[0]), 0.05);
}

TEST_F(TweenTest, KillTweensOfAnObjectOrItsComponents) {
  GameObject* go = GameObject::Create("button");
  GameObject* other = GameObject::Create("other");
  Tween scale = TweenScale(go->GetTransform(), 0.9f, 1);
  Tween alpha = TweenTimer(1, go);
  Tween keep = TweenTimer(1, other);
  Tween free = TweenTimer(1);
  // Both links count: scale hangs on the object's transform, alpha on the object itself.
  EXPECT_EQ(TweenManager::KillTweensOf(go), 2);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(alpha.IsActive());
  EXPECT_TRUE(keep.IsActive());
  TweenManager::KillAll();
  EXPECT_FALSE(keep.IsActive());
  EXPECT_FALSE(free.IsActive());
}

TEST_F(TweenTest, VectorTweensThroughGetterAndSetter) {
  glm::vec2 anchored(0, -960);
  TweenVector<glm::vec2>([&] { return anchored; }, [&](const glm::vec2& v) { anchored = v; }, {0, 0}, 0.2f)
      .SetEase(Ease::Linear)
      .SetUnscaled();
  Time::SetTimeScale(0);
  Run(1);
  EXPECT_NEAR(anchored.y, -480, 0.1);
  Run(1);
  EXPECT_EQ(anchored, glm::vec2(0, 0));
  glm::vec4 colour(0);
  TweenVector<glm::vec4>(glm::vec4(0), glm::vec4(1, 0.5f, 0.25f, 1), 0.1f, [&](const glm::vec4& c) { colour = c; })
      .SetUnscaled();
  Run(1);
  EXPECT_EQ(colour, glm::vec4(1, 0.5f, 0.25f, 1));
}

TEST_F(TweenTest, PoolGrowsPastCapacityWithOneDebugLine) {
  TweenManager::SetCapacity(1500, 50);
  TweenManager& m = TweenManager::Get();
  EXPECT_GE(m.TweenerCapacity(), 1500);
  EXPECT_GE(m.SequenceCapacity(), 50);
  const int capacity = m.TweenerCapacity();
  LogCapture log;
  int completes = 0;
  // Ten timers more than the pool holds. A single debug line shows that it grew once for all ten
  // and not once per tween.
  for (int i = 0; i < capacity + 10; ++i) TweenTimer(0.1f).OnComplete([&] { ++completes; });
  EXPECT_EQ(log.Count(LogLevel::Debug), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "tween pool grew"));
  EXPECT_GT(m.TweenerCapacity(), capacity);
  Run(2);
  EXPECT_EQ(completes, capacity + 10);
  EXPECT_EQ(m.ActiveTweeners(), 0);

  const int sequences = m.SequenceCapacity();
  // The <= makes one sequence more than the capacity. With nothing but a callback each lasts no
  // time, so one frame finishes them all.
  for (int i = 0; i <= sequences; ++i) CreateSequence().AppendCallback([&] { ++completes; });
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "sequence pool grew"));
  Run(1);
  EXPECT_EQ(completes, capacity + 10 + sequences + 1);
  EXPECT_EQ(m.ActiveSequences(), 0);
}

TEST_F(TweenTest, TweensMadeOrKilledInCallbacks) {
  std::vector<float> second;
  Tween self;
  int selfUpdates = 0;
  TweenTimer(0.1f).OnComplete([&] {
    // Made inside a callback: it takes its first step next frame.
    TweenFloat(0, 1, 0.2f, [&](float v) { second.push_back(v); }).SetEase(Ease::Linear);
    self = TweenTimer(1).OnUpdate([&] {
      ++selfUpdates;
      // Kills the running tween, and then all others, from inside its own update. The manager must
      // survive both while stepping; the other tween has already taken its one step of 0.1 / 0.2 =
      // 0.5.
      self.Kill();
      TweenManager::KillAll();
    });
  });
  Run(1);
  EXPECT_TRUE(second.empty());
  Run(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NEAR(second[0], 0.5f, 1e-4);
  EXPECT_EQ(selfUpdates, 1);
  Run(5);
  EXPECT_EQ(second.size(), 1u);  // killed by KillAll from the other tween's callback
  EXPECT_EQ(selfUpdates, 1);
  EXPECT_EQ(TweenManager::Get().ActiveTweeners(), 0);
}

TEST_F(TweenTest, CustomCurveAndZeroDuration) {
  float v = 0;
  // The custom curve replaces the default ease: 0.5 cubed is 0.125, so v is 1.25.
  TweenFloat(0, 10, 1, [&](float x) { v = x; }).SetEase([](float t) { return t * t * t; });
  Run(5);
  EXPECT_NEAR(v, 1.25f, 1e-3);
  int completes = 0;
  float w = 0;
  // A duration of zero leaves no progress to divide out; the first frame must land on the end and
  // complete once.
  TweenFloat(0, 3, 0, [&](float x) { w = x; }).OnComplete([&] { ++completes; });
  Run(1);
  EXPECT_EQ(w, 3.0f);
  EXPECT_EQ(completes, 1);
}

namespace {
// Lives at namespace scope so that the replacement closure can count without capturing.
int replacementCalls = 0;
}  // namespace

TEST_F(TweenTest, ACallbackMayReplaceItself) {
  int a = 0;
  int& b = replacementCalls;
  Tween t;
  // Small closures live inside the callback slot: overwriting it in place would corrupt the
  // captures of the one still running.
  t = TweenTimer(1).OnUpdate([&a, &t] {
    t.OnUpdate([] { ++replacementCalls; });
    ++a;
  });
  // The replacement takes over from the next frame: the first frame still belongs to the old
  // callback, and the next two go to the new one.
  Run(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  Run(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}
