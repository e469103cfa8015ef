/*
 * Plays sequences on a headless host, frame by frame, and checks when children and callbacks fire,
 * what values they write and how the sequence ends. The fixture turns timers into start and
 * completion marks in a shared list, so a whole order of events can be compared at once. A
 * timeline has to be built before its first frame runs, since a started sequence takes no more
 * children.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

class SequenceTest : public ::testing::Test {
 protected:
  HeadlessHost host{EngineConfig{}, 0.1f};
  std::vector<std::string> events;
  void Run(int frames) { host.RunFrames(frames); }
  // A child leaves its name plus "+" when it starts and plus "-" when it completes, so "a+" and
  // "a-" bracket one timer.
  Tween Timer(float seconds, const std::string& name) {
    return TweenTimer(seconds)
        .OnStart([this, name] { events.push_back(name + "+"); })
        .OnComplete([this, name] { events.push_back(name + "-"); });
  }
};

}  // namespace

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksPlayInOrder) {
  Sequence s = CreateSequence();
  // a and b both start at 0, the longer b ends at 0.5, the interval reaches 0.7 where cb fires,
  // and c runs to 0.9. Insert puts d at an absolute 0.1 without moving the rest.
  s.Append(Timer(0.3f, "a"))
      .Join(Timer(0.5f, "b"))
      .AppendInterval(0.2f)
      .AppendCallback([this] { events.push_back("cb"); })
      .Append(Timer(0.2f, "c"))
      .Insert(0.1f, Timer(0.1f, "d"));
  s.OnComplete([this] { events.push_back("done"); });
  EXPECT_NEAR(s.Duration(), 0.9f, 1e-6);
  Run(4);
  EXPECT_EQ(events, (std::vector<std::string>{"a+", "b+", "d+", "d-", "a-"}));
  events.clear();
  Run(7);
  EXPECT_EQ(events, (std::vector<std::string>{"b-", "cb", "c+", "c-", "done"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(TweenManager::Get().ActiveTweeners(), 0);
  EXPECT_EQ(TweenManager::Get().ActiveSequences(), 0);
}

TEST_F(SequenceTest, ALargeStepStillRunsEverythingInOrder) {
  Sequence s = CreateSequence();
  s.Append(Timer(0.1f, "a")).AppendCallback([this] { events.push_back("cb"); }).Append(Timer(0.1f, "b"));
  // One 0.3 s frame passes the whole 0.2 s timeline, so everything it crosses must fire within
  // that step, still in timeline order.
  host.SetFrameDelta(0.3f);
  Run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a+", "a-", "cb", "b+", "b-"}));
}

TEST_F(SequenceTest, AppendedMovesStartWhereThePreviousEnded) {
  GameObject* go = GameObject::Create("hero");
  Transform& tr = go->GetTransform();
  Sequence s = CreateSequence();
  s.Append(TweenPosition(tr, {2, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(TweenPositionY(tr, 4, 0.5f).SetEase(Ease::Linear));
  // 0.8 s is 0.3 s into the second move: y = 4 * 0.3 / 0.5 = 2.4, while x keeps the 2 that the
  // first move left.
  Run(8);
  EXPECT_NEAR(glm::distance(tr.Position(), glm::vec3(2, 2.4f, 0)), 0, 1e-3);
  Run(3);
  EXPECT_NEAR(glm::distance(tr.Position(), glm::vec3(2, 4, 0)), 0, 1e-4);
}

TEST_F(SequenceTest, LoopsReplayChildrenAndCallbacks) {
  float v = -1;
  int calls = 0;
  Sequence s = CreateSequence();
  s.Append(TweenFloat(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; });
  s.SetLoops(3, LoopType::Restart);
  // 0.7 s is 0.2 s into the second pass, so v = 0.2 / 0.5 = 0.4 and the callback has fired once.
  Run(7);
  EXPECT_NEAR(v, 0.4f, 1e-3);
  EXPECT_EQ(calls, 1);
  Run(9);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(s.IsActive());

  Sequence y = CreateSequence();
  y.Append(TweenFloat(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear));
  y.SetLoops(2, LoopType::Yoyo);
  // The second pass runs backwards: 0.2 s into it v = 1 - 0.4 = 0.6, and it finishes on the start
  // value.
  Run(7);
  EXPECT_NEAR(v, 0.6f, 1e-3);
  Run(4);
  EXPECT_EQ(v, 0.0f);
}

TEST_F(SequenceTest, KillEndsChildrenAndUnscaledRunsWhilePaused) {
  int completes = 0;
  Tween child = TweenTimer(1).OnComplete([&] { ++completes; });
  Sequence s = CreateSequence();
  s.Append(child);
  s.SetUnscaled();
  Time::SetTimeScale(0);
  Run(3);
  EXPECT_TRUE(child.IsPlaying());
  s.Kill();
  EXPECT_FALSE(child.IsActive());
  // Two seconds outlast the child's one, so a child that had survived the kill would have
  // completed by now.
  Run(20);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(TweenManager::Get().ActiveTweeners(), 0);
}

TEST_F(SequenceTest, TargetDeathEndsTheSequenceSilently) {
  GameObject* go = GameObject::Create("toast");
  int calls = 0;
  Sequence s = CreateSequence(go);
  s.Append(TweenScale(go->GetTransform(), 2.0f, 0.5f)).AppendCallback([&] { ++calls; });
  s.OnComplete([&] { ++calls; });
  Run(2);
  Object::Destroy(go);
  Run(10);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, StartedSequenceIsFixed) {
  Sequence s = CreateSequence();
  s.AppendInterval(1);
  Run(1);
  Tween late = TweenTimer(0.1f);
  // The append comes too late: the duration stays 1 and the timer plays outside the sequence.
  s.Append(late);
  EXPECT_NEAR(s.Duration(), 1.0f, 1e-6);
  Run(2);
  EXPECT_FALSE(late.IsActive());  // it ran on its own
}

TEST_F(SequenceTest, KilledChildNeverCompletesAndTheRestPlaysOn) {
  // Killing a tween of a sequence ends that tween only; the timeline keeps its place.
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "Kill(true)" : "Kill()");
    events.clear();
    float v = -1;
    int kills = 0;
    Tween a = TweenFloat(0, 1, 0.5f, [&](float x) { v = x; })
                  .SetEase(Ease::Linear)
                  .OnComplete([this] { events.push_back("a-"); })
                  .OnKill([&] { ++kills; });
    Sequence s = CreateSequence();
    s.Append(a).Append(Timer(0.3f, "b"));
    s.OnComplete([this] { events.push_back("done"); });
    Run(2);
    EXPECT_NEAR(v, 0.4f, 1e-4);
    a.Kill(complete);
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(v, complete ? 1.0f : 0.4f);
    EXPECT_TRUE(s.IsActive());
    // The clock stands at 0.4 s and b's place begins at 0.5 s, so the killed child's unused time
    // is still waited out.
    Run(2);
    EXPECT_EQ(events, complete ? (std::vector<std::string>{"a-"}) : std::vector<std::string>{})
        << "b waits for a's place in the timeline";
    Run(5);
    EXPECT_EQ(v, complete ? 1.0f : 0.4f);
    std::vector<std::string> rest = {"b+", "b-", "done"};
    if (complete) rest.insert(rest.begin(), "a-");
    EXPECT_EQ(events, rest);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(TweenManager::Get().ActiveTweeners(), 0);
  }
}
