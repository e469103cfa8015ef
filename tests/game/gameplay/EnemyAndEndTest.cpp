#include <cmath>
#include <functional>

#include "game/gameplay/CameraShake.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/LevelEndWallCtrl.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UIManager.h"

#include "GameplayKit.h"

using engine::GameObject;
using kit::GameplayTest;

namespace {

class Enemies : public GameplayTest {
 protected:
  // An enemy 20 ahead in a running level, with an animator and a 0.2 s flight to a landing at 10.
  game::LevelNormalEnemy* FlyingEnemy() {
    BuildLevel();
    StartRun();
    auto* e = Enemy({20, 0, 0}, 10);
    landing = GameObject::Create("Landing");
    landing->GetTransform().SetPosition({10, 0, 0});
    e->mHitedEndPoss = {&landing->GetTransform()};
    e->mHitedFlyingTime = 0.2f;
    e->mAnimator = e->GetGameObject().AddComponent<engine::Animator>();
    return e;
  }
  GameObject* landing = nullptr;
};

TEST_F(Enemies, APunchedEnemyFliesItsDistanceTimeEvenWhilePausedThenFalls) {
  auto* e = FlyingEnemy();
  e->mAnimationEase = engine::Ease::Linear;
  Touch(&e->GetGameObject());
  EXPECT_FALSE(e->mCollider->Enabled());
  EXPECT_EQ(e->HitedEndPos(), &landing->GetTransform());
  Flow().PauseGame();
  Frames(50);  // 1 s of a 2 s flight
  EXPECT_NEAR(e->GetTransform().Position().x, 5, 0.3f);
  Frames(52);
  EXPECT_NEAR(e->GetTransform().Position().x, 10, 1e-3f);
  Flow().ResumeGame();
  Frames(40);
  EXPECT_FALSE(e->GetGameObject().ActiveSelf());
}

// However long the flight, one watcher runs for it, and the enemy still hides half a second
// after it (the fall here is empty, so the watcher goes straight to its wait).
TEST_F(Enemies, AFlightRunsOneWatcher) {
  auto* e = FlyingEnemy();
  engine::RoutineScheduler& routines = engine::Engine::Current().Routines();
  Touch(&e->GetGameObject());
  Frames(1);  // the flight's first step: its watcher is running
  const size_t running = routines.RoutineCount();
  int hiddenAt = -1;
  for (int frame = 2; frame <= 40 && hiddenAt < 0; ++frame) {
    Frames(1);
    EXPECT_LE(routines.RoutineCount(), running) << "frame " << frame;
    if (!e->GetGameObject().ActiveSelf()) hiddenAt = frame;
  }
  // The first flight step starts the watcher; a frame on it waits its 0.5 s (25 frames).
  EXPECT_GE(hiddenAt, 26);
  EXPECT_LE(hiddenAt, 28);
}

TEST_F(Enemies, ObstaclePiecesGetTheirImpulseAndStayPutWithoutRushOrShield) {
  BuildLevel();
  StartRun();
  auto* ob = Obstacle({20, 0, 0}, 4);
  ob->mMinForceRange = ob->mMaxForceRange = {3, 4, 0};
  ob->mMinTorqueRange = ob->mMaxTorqueRange = {0, 0, 0};
  Touch(&ob->GetGameObject());
  for (const auto& piece : ob->mItems) EXPECT_TRUE(piece->IsKinematic());  // a life went instead
  ob->Scatter();
  Frames(1);
  for (const auto& piece : ob->mItems) {
    EXPECT_FALSE(piece->IsKinematic());
    EXPECT_NEAR(piece->Velocity().x, 3, 0.05f);
    EXPECT_NEAR(piece->Velocity().z, 0, 0.05f);
  }
}

class Finish : public GameplayTest {
 protected:
  // A finish ahead of the player with `points` end points 4 units apart and a wall after each.
  game::LevelEndCheck* BuildFinish(int type, int points) {
    engine::ActivationScope scope;
    GameObject* go = Trigger("Finish", "Finish", {20, 0, 0});
    end_ = go->AddComponent<game::LevelEndCheck>();
    end_->mEndType = type;
    end_->mCollider = go->GetComponent<engine::Collider>();
    end_->mWaitForShowAnimation = 0.1f;
    for (int i = 0; i < points; ++i) {
      GameObject* p = GameObject::Create("P" + std::to_string(i));
      p->GetTransform().SetPosition({4.0f * (i + 1), 0, 0});
      end_->mPos.emplace_back(&p->GetTransform());
      GameObject* w = Trigger("Wall" + std::to_string(i), "Wall", {4.0f * (i + 1) + 2, 0, 0}, {0.4f, 2, 6});
      auto* wall = w->AddComponent<game::LevelEndWallCtrl>();
      wall->idx = i;
      walls_.push_back(wall);
    }
    if (type == 1) {
      GameObject* fig = GameObject::Create("Figure");
      fig->GetTransform().SetPosition({3, 0, 0});
      end_->mEnemyItem = fig->AddComponent<game::LevelEndEnemy>();
      GameObject* hit = GameObject::Create("HitPos");
      hit->GetTransform().SetPosition({2, 0, 0});
      end_->mPlayerHitPos = &hit->GetTransform();
    }
    level_->mEndCheck = end_;
    return end_;
  }
  game::LevelEndCheck* end_ = nullptr;
  std::vector<game::LevelEndWallCtrl*> walls_;
};

TEST_F(Finish, DashOutsideEveryBandGoesToTheLastPointBreakingTheWallsBeforeIt) {
  BuildLevel();
  BuildFinish(0, 5);
  end_->mAnimationEase = engine::Ease::Linear;
  StartRun();
  player_->AddEnergy(1e6f);  // outside every band
  Frames(1);
  Touch(&end_->GetGameObject());
  EXPECT_EQ(Flow().CurrentState(), game::GameState::GameSuccess);
  EXPECT_EQ(player_->GetEndIndex(), 4);
  // 0.2 s per step: five steps, one second of real time.
  Frames(45);
  EXPECT_LT(player_->GetTransform().Position().x, 20);
  Frames(8);
  EXPECT_NEAR(player_->GetTransform().Position().x, 20, 1e-3f);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(walls_[static_cast<size_t>(i)]->IsExploded()) << i;
  EXPECT_FALSE(walls_[4]->IsExploded());
  Frames(10);
  EXPECT_EQ(Flow().CurrentState(), game::GameState::GameSuccessEnd);
}

// 3e38 cast to a whole number is undefined (it came out as point 0): the load names the band
// and the run ends on the farthest point, as for a band without a range.
TEST_F(Finish, AnEndRangeBeyondAnyIndexIsNamedWhenTheTuningLoadsAndEndsOnTheFarthestPoint) {
  auto config = std::make_shared<game::GameConfigBean>();
  config->mEndEnegyRange = {{0, 1000}};
  config->mEndPosRange = {{3e38f, 3e38f}};
  engine::LogCapture capture;
  Flow().OnGameConfigLoaded(config);
  for (const char* part : {"Config/GameConfig.asset", "mEndPosRange[0]"})
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, part)) << part;
  BuildLevel();
  BuildFinish(1, 6);
  StartRun();
  Touch(&end_->GetGameObject());
  EXPECT_EQ(player_->GetEndIndex(), 5);
}

TEST_F(Finish, PunchSendsTheFigureToThePointAndTheResultOpensOnce) {
  auto config = std::make_shared<game::GameConfigBean>();
  config->mEndEnegyRange = {{0, 1000}};
  config->mEndPosRange = {{3, 4}};
  Flow().OnGameConfigLoaded(config);
  BuildLevel();
  BuildFinish(1, 6);
  StartRun();
  int opened = 0;
  Touch(&end_->GetGameObject());
  const int k = player_->GetEndIndex();
  ASSERT_EQ(k, 3);
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    if (Flow().CurrentState() == game::GameState::GameSuccessEnd) {
      ++opened;
      Flow().SetGameState(game::GameState::GameSuccess);  // would a second end follow?
    }
  }
  EXPECT_EQ(opened, 1);
  EXPECT_NEAR(glm::distance(end_->mEnemyItem->GetTransform().Position(), end_->mPos[3]->Position()), 0, 1e-3f);
}

TEST_F(Finish, TheResultWaitsForTheShowAnimation) {
  BuildLevel();
  BuildFinish(0, 1);  // one point: a 0.2 s dash
  end_->mWaitForShowAnimation = 1.0f;
  StartRun();
  Touch(&end_->GetGameObject());
  Frames(45);  // 0.9 s after the finish: the dash is over, the wait is not
  EXPECT_EQ(Flow().CurrentState(), game::GameState::GameSuccess);
  Frames(20);
  EXPECT_EQ(Flow().CurrentState(), game::GameState::GameSuccessEnd);
}

TEST_F(Finish, TheFigureFliesForItsEndIndexTimesTheStepTime) {
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    auto config = std::make_shared<game::GameConfigBean>();
    config->mEndEnegyRange = {{0, 1000}};
    config->mEndPosRange = {{static_cast<float>(k), static_cast<float>(k + 1)}};
    Flow().OnGameConfigLoaded(config);
    BuildLevel();
    BuildFinish(1, 5);
    end_->mAnimationEase = engine::Ease::Linear;
    StartRun();
    level_->mEndCheck->OnPlayerArrive();
    ASSERT_EQ(player_->GetEndIndex(), k);
    const float flight = end_->mAnimationTimeRate * static_cast<float>(k + 1);
    auto away = [&] { return glm::distance(end_->mEnemyItem->GetTransform().Position(), end_->mPos[k]->Position()); };
    const int toPunch = static_cast<int>(std::lround(end_->mPlayerMoveToHitPosTime / 0.02f));
    Frames(toPunch + static_cast<int>(std::lround(0.75f * flight / 0.02f)));
    EXPECT_GT(away(), 0.5f);
    Frames(static_cast<int>(std::lround(0.35f * flight / 0.02f)) + 2);
    EXPECT_LT(away(), 1e-3f);
  }
}

TEST_F(Finish, AnEndTypeWithoutAnimationStaysOnTheFinish) {
  BuildLevel();
  BuildFinish(2, 5);
  StartRun();
  Touch(&end_->GetGameObject());
  Frames(100);
  EXPECT_EQ(Flow().CurrentState(), game::GameState::GameSuccess);
  EXPECT_FALSE(end_->mCollider->Enabled());
}

// Each moment of a run a player should hear: a coin arriving, a punch, a lost life, a rush and
// the finish. Clips load on demand, so a sound counts once a channel plays it within a few frames.
TEST_F(Finish, EveryMomentOfARunIsHeard) {
  BuildLevel();
  BuildFinish(0, 5);
  WaitForHero();
  StartRun();
  player_->mLifeCount = 3;
  auto heard = [&](const std::string& clip) {
    for (int frame = 0; frame < 20; ++frame) {
      for (const auto& ref : game::SoundsManger::Instance().mEffectSources)
        if (engine::AudioSource* s = ref.Get();
            s && s->IsPlaying() && s->Clip() && s->Clip()->Name().find(clip) != std::string::npos)
          return true;
      Frames(1);
    }
    return false;
  };
  struct Moment {
    const char* what;
    std::function<void()> act;
    const char* clip;
  };
  const std::vector<Moment> moments = {
      {"coin",
       [&] {
         GameObject* go = GameObject::Create("Coin");
         go->GetTransform().SetPosition({0.2f, 0, player_->GetTransform().Position().z});
         auto* coin = go->AddComponent<game::LevelCoinItem>();
         coin->mAnimationSpeed = 1;
         coin->FlyToPlayer();
       },
       "Coin"},
      {"punch",
       [&] {
         Touch(&Enemy({20, 0, 0}, 10)->GetGameObject());
       },
       "Punch"},
      {"lost life",
       [&] {
         Touch(&Obstacle({20, 0, 0})->GetGameObject());
       },
       "Hit"},
      {"rush", [&] { player_->AddEnergy(1e3f); }, "Rush"},
      {"finish", [&] { Touch(&end_->GetGameObject()); }, "Finish"},
  };
  for (const Moment& m : moments) {
    host_->RunFrames(60);  // the sounds before are over
    m.act();
    EXPECT_TRUE(heard(m.clip)) << m.what;
  }
}

// Runs `contacts` once, inside the next fixed step: as the physics step delivers what one step
// touched, in the order given.
class OneStep : public engine::Behaviour {
 public:
  std::function<void()> contacts;

 protected:
  void FixedUpdate() override {
    if (!contacts) return;
    auto run = std::move(contacts);
    contacts = nullptr;
    run();
  }
};

TEST_F(Finish, ObstaclesTouchedTogetherTakeOneLifeAndOnTheLastOneOnlyTheReviveOpens) {
  BuildLevel();
  BuildFinish(0, 2);
  StartRun();
  ASSERT_EQ(player_->mLifeCount, 3);
  auto pair = [&] {
    // A hero on the seam: two obstacles 0.05 apart reach him in the same step.
    Obstacle({0, 0, player_->GetTransform().Position().z + 0.05f});
    Obstacle({0, 0, player_->GetTransform().Position().z - 0.05f});
    Frames(2);
  };
  pair();
  EXPECT_EQ(player_->mLifeCount, 2);
  player_->mLifeCount = 1;
  pair();
  auto& ui = game::UIManager::Instance();
  EXPECT_EQ(Flow().CurrentState(), game::GameState::Gameing);
  EXPECT_TRUE(Flow().IsPauseHeldBy(game::PauseOwner::Revive));
  EXPECT_TRUE(ui.GetCache(game::UIType::GameRevive)->IsShow());
  EXPECT_FALSE(ui.GetCache(game::UIType::GameEnd)->IsShow());
  Frames(5);
  level_->isShowRevive = true;
  Flow().RevivePlayer();  // the offer works: the run goes on
  Frames(5);
  EXPECT_EQ(Flow().CurrentState(), game::GameState::Gameing);
  EXPECT_EQ(player_->mLifeCount, 1);
  EXPECT_FALSE(ui.GetCache(game::UIType::GameEnd)->IsShow());
}

TEST_F(Finish, TheFinishWinsOverTheLastLifeLostInTheSameStepInEitherOrder) {
  for (bool obstacleFirst : {true, false}) {
    SCOPED_TRACE(obstacleFirst ? "obstacle, then finish" : "finish, then obstacle");
    TearDown();
    SetUp();
    BuildLevel();
    BuildFinish(0, 2);
    StartRun();
    player_->mLifeCount = 1;
    auto* ob = Obstacle({40, 0, 0});
    auto* step = GameObject::Create("Step")->AddComponent<OneStep>();
    step->contacts = [&] {
      if (obstacleFirst) player_->OnHitObstacle(ob->GetGameObject());
      end_->OnPlayerArrive();
      if (!obstacleFirst) player_->OnHitObstacle(ob->GetGameObject());
    };
    Frames(2);
    auto& ui = game::UIManager::Instance();
    EXPECT_EQ(Flow().CurrentState(), game::GameState::GameSuccess);
    EXPECT_FALSE(Flow().IsPaused());
    EXPECT_FALSE(ui.GetCache(game::UIType::GameRevive)->IsShow());
    EXPECT_EQ(player_->mLifeCount, 1);  // the hit never happened
    ASSERT_TRUE(host_->RunUntil([&] { return Flow().CurrentState() == game::GameState::GameSuccessEnd; }, 200));
    EXPECT_FALSE(ui.GetCache(game::UIType::GameRevive)->IsShow());
  }
}

TEST_F(Finish, ContactsOfARunThatIsNotMovingCountForNothing) {
  BuildLevel();
  BuildFinish(0, 2);
  StartRun();
  Flow().HoldPause(game::PauseOwner::PauseButton);
  engine::Time::SetTimeScale(1);  // the hold alone
  player_->OnHitObstacle(Obstacle({40, 0, 0})->GetGameObject());
  player_->OnHitEnemy(Enemy({40, 0, 0}, 30)->GetGameObject());
  end_->OnPlayerArrive();
  EXPECT_EQ(player_->mLifeCount, 3);
  EXPECT_EQ(player_->TotalEnergy(), 0);
  EXPECT_EQ(Flow().CurrentState(), game::GameState::Gameing);
  Flow().ReleasePause(game::PauseOwner::PauseButton);
  // In the end dash the run has stopped: a wall of obstacles there takes nothing.
  Touch(&end_->GetGameObject());
  ASSERT_EQ(Flow().CurrentState(), game::GameState::GameSuccess);
  player_->mLifeCount = 1;
  player_->OnHitObstacle(Obstacle({40, 0, 0})->GetGameObject());
  Frames(2);
  EXPECT_EQ(player_->mLifeCount, 1);
  EXPECT_FALSE(game::UIManager::Instance().GetCache(game::UIType::GameRevive)->IsShow());
}

class Shake : public GameplayTest {};

TEST_F(Shake, LastsItsRealTimeAtAnyTimeScaleAndAShakeOfNoTimeIsNone) {
  GameObject* cam = GameObject::Create("Cam");
  cam->AddComponent<engine::VirtualCamera>();
  auto* noise = cam->AddComponent<engine::CameraNoise>();
  auto* shake = cam->AddComponent<game::CameraShake>();
  EXPECT_EQ(noise->amplitudeGain, 0);
  engine::Time::SetTimeScale(0);
  shake->Shake(2, 0.5f);
  Frames(24);
  EXPECT_EQ(noise->amplitudeGain, 2);
  EXPECT_EQ(noise->frequencyGain, shake->mShakeFrequency);  // a jolt, not the hand-held drift
  shake->Shake(3, 0.2f);  // replaces amplitude and time
  Frames(9);
  EXPECT_EQ(noise->amplitudeGain, 3);
  Frames(2);
  EXPECT_EQ(noise->amplitudeGain, 0);
  EXPECT_EQ(noise->frequencyGain, 1);
  shake->Shake(4, 0);
  EXPECT_EQ(noise->amplitudeGain, 0);
  engine::Time::SetTimeScale(1);
}

}  // namespace
