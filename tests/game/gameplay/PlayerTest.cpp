#include "GameplayKit.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/services/SoundsManger.h"
#include "game/ui/framework/UIManager.h"

using engine::GameObject;
using kit::GameplayTest;

namespace {

class Player : public GameplayTest {};

TEST_F(Player, DragsSteerTowardTheLimitNeverPastItAndOnlyTheFirstFingerCounts) {
  BuildLevel();
  StartRun();
  const float z0 = player_->GetTransform().Position().z;
  // A zero-length move targets the right limit with no step.
  Input().InjectTouchDown(0, {270, 400});
  Frames(1);
  Input().InjectTouchMove(0, {270, 400});
  Frames(1);
  EXPECT_FLOAT_EQ(player_->GetTransform().Position().z, z0);
  // A long drag to the right: toward z = -2, and never beyond.
  float last = z0;
  for (int i = 1; i <= 40; ++i) {
    Input().InjectTouchMove(0, {270.0f + 400.0f * i, 400});
    Frames(1);
    const float z = player_->GetTransform().Position().z;
    EXPECT_LE(z, last);
    EXPECT_GE(z, -2.0f);
    last = z;
  }
  EXPECT_NEAR(last, -2.0f, 1e-3f);
  // A second finger dragging left is ignored while the first rests.
  Input().InjectTouchDown(1, {500, 400});
  Frames(1);
  Input().InjectTouchMove(1, {0, 400});
  Frames(1);
  EXPECT_NEAR(player_->GetTransform().Position().z, -2.0f, 1e-3f);
  // Dragging left goes back toward the left limit.
  Input().InjectTouchMove(0, {0, 400});
  Frames(1);
  EXPECT_GT(player_->GetTransform().Position().z, -2.0f);
}

// The same drag, as a share of the view's width, over the same half second: the hero ends in
// the same place whatever the frame rate, the window's width or a letterboxed view.
struct SteerCase {
  float fps;
  int screenWidth;
  float viewShare;  // the camera's rectangle width; below 1 the view is letterboxed
};

class Steering : public GameplayTest, public ::testing::WithParamInterface<SteerCase> {
 protected:
  // Drags `share` of the view's width to the right in even moves over `seconds`; the distance moved.
  float DragRight(float share, float seconds) {
    const SteerCase& c = GetParam();
    host_->SetFrameDelta(1.0f / c.fps);
    engine::Screen::SetSize(c.screenWidth, c.screenWidth * 16 / 9);
    if (c.viewShare < 1) {
      auto* cam = GameObject::Create("Camera")->AddComponent<engine::Camera>();
      cam->rect = {(1 - c.viewShare) / 2, 0, c.viewShare, 1};
    }
    const float view = c.screenWidth * c.viewShare;
    const float x0 = (c.screenWidth - view) / 2 + 0.2f * view;
    Input().InjectTouchDown(0, {x0, 400});
    Frames(1);
    const float z0 = player_->GetTransform().Position().z;
    const int frames = static_cast<int>(std::lround(seconds * c.fps));
    for (int i = 1; i <= frames; ++i) {
      Input().InjectTouchMove(0, {x0 + share * view * static_cast<float>(i) / static_cast<float>(frames), 400});
      Frames(1);
    }
    engine::Screen::SetSize(540, 960);
    return z0 - player_->GetTransform().Position().z;
  }
};

TEST_P(Steering, SameShareOfTheViewMovesTheSameDistanceAtEveryRateAndWidth) {
  BuildLevel();
  StartRun();
  // Today's feel: at 60 fps on a 540-wide view each frame moved dt * speed * pixels / rate of
  // the way; 30 frames of 5.4 pixels from the middle toward the limit 2 m away.
  const float step = (1.0f / 60) * player_->mPhoneMoveSpeed * 5.4f / player_->mPhoneMoveRate;
  const float reference = 2.0f * (1.0f - std::pow(1.0f - step, 30.0f));
  const float moved = DragRight(0.3f, 0.5f);
  EXPECT_NEAR(moved, reference, 0.05f * reference);
  EXPECT_GT(moved, 0.3f);  // the drag did steer
}

INSTANTIATE_TEST_SUITE_P(Cases, Steering,
                         ::testing::Values(SteerCase{60, 540, 1}, SteerCase{20, 540, 1}, SteerCase{120, 540, 1},
                                           SteerCase{60, 1080, 1}, SteerCase{20, 1080, 1}, SteerCase{120, 720, 1},
                                           SteerCase{60, 1080, 0.5f}, SteerCase{120, 1440, 0.4f}),
                         [](const auto& info) {
                           const SteerCase& c = info.param;
                           return std::to_string(static_cast<int>(c.fps)) + "fps_" + std::to_string(c.screenWidth) +
                                  "px_view" + std::to_string(static_cast<int>(c.viewShare * 100));
                         });

TEST_F(Player, TheBotsDragMovesTheShareItAsksFor) {
  BuildLevel();
  for (float share : {0.0f, 0.1f, 0.5f, 0.9f})
    EXPECT_NEAR(player_->SteerFraction(player_->DragForSteer(share)), share, 1e-4f) << share;
}

TEST_F(Player, SteeringAndTheRoadRestOutsideARunAndWhilePaused) {
  BuildLevel();
  Input().InjectTouchDown(0, {270, 400});
  Frames(1);
  Input().InjectTouchMove(0, {900, 400});
  Frames(1);
  EXPECT_FLOAT_EQ(player_->GetTransform().Position().z, 0.0f);  // state None
  StartRun();
  Flow().HoldPause(game::PauseOwner::PauseButton);
  engine::Time::SetTimeScale(1);  // the hold alone freezes the road and the player
  Input().InjectTouchMove(0, {1500, 400});
  Frames(1);
  EXPECT_FLOAT_EQ(player_->GetTransform().Position().z, 0.0f);
}

// Road speed = base x (hero speed rate + 1) x (1 + AddSpeed - SlowDown); a rush overrides it.
TEST_F(Player, RoadSpeedFollowsHeroRateSpeedPropsAndRush) {
  BuildLevel(10, 1005);  // a hero with speed_rate 0.2
  StartRun();
  ASSERT_FLOAT_EQ(player_->HeroInfo().speed_rate, 0.2f);
  EXPECT_NEAR(road_->movingSpeed, 12.0f, 1e-4f);
  auto prop = [&](game::PropType type, float value, int seconds) {
    GameObject* go = GameObject::Create("Prop");
    auto* p = go->AddComponent<game::LevelPrpoBase>();
    p->mPropType = type;
    p->mValue = value;
    p->mPropTime = seconds;
    player_->OnGetProp(*go);
  };
  prop(game::PropType::AddSpeed, 0.5f, 2);
  prop(game::PropType::SlowDown, 0.3f, 4);
  Frames(1);
  EXPECT_NEAR(road_->movingSpeed, 10 * 1.2f * 1.2f, 1e-3f);
  player_->AddEnergy(1000);
  Frames(1);
  EXPECT_FLOAT_EQ(road_->movingSpeed, player_->mRushSpeed);
  // The speed-up ends after its two seconds, the slow-down after four.
  Frames(110);
  EXPECT_FALSE(player_->IsAddSpeed());
  EXPECT_TRUE(player_->IsSlowDown());
  Frames(100);
  EXPECT_FALSE(player_->IsSlowDown());
}

TEST_F(Player, DoubleEnergyHeroRushesOnTheSecondPunchAndRushEnergyOnlyCountsInTheTotal) {
  BuildLevel(10, 1002);  // double energy
  StartRun();
  player_->mMaxEnergy = 100;
  auto* first = Enemy({20, 0, 0}, 25);
  Touch(&first->GetGameObject());
  EXPECT_FLOAT_EQ(player_->mCurrentEnergy, 50);
  EXPECT_FALSE(player_->mIsOnRush);
  // The same enemy gives nothing twice: its trigger went off at the first contact.
  first->GetTransform().SetPosition({20, 0, 0});
  Frames(2);
  Touch(&first->GetGameObject());
  EXPECT_FLOAT_EQ(player_->TotalEnergy(), 25);
  auto* second = Enemy({20, 0, 0}, 25);
  Touch(&second->GetGameObject());
  EXPECT_TRUE(player_->mIsOnRush);
  EXPECT_FLOAT_EQ(player_->TotalEnergy(), 50);
  const float bar = player_->mCurrentEnergy;
  player_->AddEnergy(30);  // a prop during the rush
  EXPECT_FLOAT_EQ(player_->TotalEnergy(), 80);
  EXPECT_LE(player_->mCurrentEnergy, bar);
  // The bar drains over the rush time, then the run goes on at base speed.
  Frames(static_cast<int>(player_->mRushTime * player_->HeroInfo().rush_time_rate / 0.02f) + 5);
  EXPECT_FALSE(player_->mIsOnRush);
  EXPECT_NEAR(player_->mCurrentEnergy, 0, 1e-3f);
}

struct HitCase {
  const char* name;
  bool shielded;
  bool rushing;
  int livesAfter;
  bool shieldAfter;
  bool scattered;
};

class ObstacleHit : public GameplayTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ObstacleHit, ShieldTakesTheHitEvenInARushOtherwiseALifeGoes) {
  const HitCase c = GetParam();
  BuildLevel(10, 1000);  // three lives
  StartRun();
  if (c.rushing) player_->AddEnergy(static_cast<float>(player_->mMaxEnergy));
  if (c.shielded) {
    GameObject* go = GameObject::Create("Shield prop");
    auto* p = go->AddComponent<game::LevelPrpoBase>();
    p->mPropType = game::PropType::Invicible;
    p->mPropTime = 5;
    player_->OnGetProp(*go);
  }
  Frames(1);
  auto* ob = Obstacle({20, 0, 0});
  Touch(&ob->GetGameObject());
  EXPECT_EQ(player_->mLifeCount, c.livesAfter);
  EXPECT_EQ(player_->IsInvincible(), c.shieldAfter);
  EXPECT_EQ(!ob->mItems[0]->IsKinematic(), c.scattered);
  EXPECT_FALSE(ob->mCollider->Enabled() && !c.rushing);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleHit,
                         ::testing::Values(HitCase{"plain", false, false, 2, false, false},
                                           HitCase{"shield", true, false, 3, false, true},
                                           HitCase{"shieldInRush", true, true, 3, false, true},
                                           HitCase{"rush", false, true, 3, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Player, ALostLifeFlashesAndStumblesTheHeroShakesTheCameraAndBuzzesWhenVibrationIsOn) {
  BuildLevel(10, 1000);  // three lives
  GameObject* camera = GameObject::Create("RunCamera");
  level_->mCamera = camera->AddComponent<engine::VirtualCamera>();
  auto* noise = camera->AddComponent<engine::CameraNoise>();
  camera->AddComponent<game::CameraShake>();
  WaitForHero();
  StartRun();
  engine::MeshRenderer* part = nullptr;
  engine::MeshRenderer* shadow = nullptr;
  for (auto* r : player_->mCurrentPlayerItem->GetComponentsInChildren<engine::MeshRenderer>())
    (r->GetMaterial().color.a < 1 ? shadow : part) = r;
  ASSERT_NE(part, nullptr);
  const engine::Color colour = part->GetMaterial().color;
  engine::Transform& model = player_->mCurrentPlayerItem->mAnimator->GetTransform();
  const glm::quat pose = model.LocalRotation();
  const glm::vec3 sensor = player_->mCurrentPlayerItem->mMoneyCheck->GetTransform().Position();
  game::SoundsManger::Instance().SetVibrateOn(true);
  const int buzzes = engine::Haptics::VibrateCount();

  Touch(&Obstacle({20, 0, 0})->GetGameObject());
  ASSERT_EQ(player_->mLifeCount, 2);
  EXPECT_EQ(engine::Haptics::VibrateCount(), buzzes + 1);
  EXPECT_GT(noise->amplitudeGain, 0);
  EXPECT_TRUE(player_->IsShowingHit());
  bool flashed = false, stumbled = false;
  for (int i = 0; i < 10; ++i) {
    flashed |= !(part->GetMaterial().color == colour);
    stumbled |= glm::angle(model.LocalRotation() * glm::inverse(pose)) > 0.05f;
    if (shadow) {
      EXPECT_LT(shadow->GetMaterial().color.a, 1);  // the shadow stays a shadow
    }
    // The model stumbles, the pickup sensors stay put.
    EXPECT_LT(glm::length(player_->mCurrentPlayerItem->mMoneyCheck->GetTransform().Position() - sensor), 1e-4f);
    Frames(1);
  }
  EXPECT_TRUE(flashed);
  EXPECT_TRUE(stumbled);
  Frames(40);  // over: colours, pose and camera as they were
  EXPECT_FALSE(player_->IsShowingHit());
  EXPECT_TRUE(part->GetMaterial().color == colour);
  EXPECT_LT(glm::angle(model.LocalRotation() * glm::inverse(pose)), 1e-4f);
  EXPECT_EQ(noise->amplitudeGain, 0);

  // With vibration off the hit still shows, without a buzz; a shielded touch shows nothing.
  game::SoundsManger::Instance().SetVibrateOn(false);
  Touch(&Obstacle({20, 0, 0})->GetGameObject());
  EXPECT_EQ(player_->mLifeCount, 1);
  EXPECT_EQ(engine::Haptics::VibrateCount(), buzzes + 1);
  EXPECT_TRUE(player_->IsShowingHit());
  game::SoundsManger::Instance().SetVibrateOn(true);
}

TEST_F(Player, LastLifeOffersOneReviveThenFailsAndAReviveRushes) {
  BuildLevel(10, 1000);
  StartRun();
  ASSERT_EQ(player_->mLifeCount, 3);
  for (int i = 0; i < 2; ++i) Touch(&Obstacle({20, 0, 0})->GetGameObject());
  EXPECT_EQ(player_->mLifeCount, 1);
  EXPECT_FALSE(Flow().IsPaused());
  Touch(&Obstacle({20, 0, 0})->GetGameObject());
  // The third hit: paused, the revive screen asked for, still running.
  EXPECT_TRUE(Flow().IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_EQ(Flow().CurrentState(), game::GameState::Gameing);
  EXPECT_TRUE(game::UIManager::Instance().GetCache(game::UIType::GameRevive)->IsShow());
  level_->isShowRevive = true;  // the screen marks the offer as made
  Flow().RevivePlayer();
  EXPECT_EQ(player_->mLifeCount, 1);
  EXPECT_TRUE(player_->mIsOnRush);
  EXPECT_FALSE(Flow().IsPaused());
  Frames(static_cast<int>(player_->mRushTime / 0.02f) + 5);
  ASSERT_FALSE(player_->mIsOnRush);
  Touch(&Obstacle({20, 0, 0})->GetGameObject());
  EXPECT_EQ(Flow().CurrentState(), game::GameState::GameFailure);
}

TEST_F(Player, SpeedPropsLastTheirGameTimeAndRushPunchesCountForNothing) {
  for (game::PropType type : {game::PropType::AddSpeed, game::PropType::SlowDown}) {
    SCOPED_TRACE(static_cast<int>(type));
    TearDown();
    SetUp();
    BuildLevel();
    StartRun();
    GameObject* go = Trigger("Prop", "Prop", {40, 0, 0});
    auto* prop = go->AddComponent<game::LevelPrpoBase>();
    prop->mPropType = type;
    prop->mPropTime = 1;
    player_->OnGetProp(*go);
    auto on = [&] { return type == game::PropType::AddSpeed ? player_->IsAddSpeed() : player_->IsSlowDown(); };
    ASSERT_TRUE(on());
    Flow().HoldPause(game::PauseOwner::PauseButton);
    Frames(100);  // two seconds of real time, none of the game's
    EXPECT_TRUE(on());
    Flow().ReleasePause(game::PauseOwner::PauseButton);
    Frames(40);
    EXPECT_TRUE(on());
    Frames(15);
    EXPECT_FALSE(on());
  }
  // A rush's punches give no energy, to the bar or to the run's total.
  player_->AddEnergy(static_cast<float>(player_->mMaxEnergy));
  ASSERT_TRUE(player_->mIsOnRush);
  const float total = player_->TotalEnergy();
  player_->OnHitEnemy(Enemy({40, 0, 0}, 30)->GetGameObject());
  EXPECT_EQ(player_->TotalEnergy(), total);
}

TEST_F(Player, PeriodicShieldIsUpThreeSecondsOfEveryThirteen) {
  BuildLevel(10, 1004);  // a hero with the periodic shield
  ASSERT_TRUE(player_->HeroInfo().invincible);
  StartRun();
  Frames(495);  // 9.9 s
  EXPECT_FALSE(player_->IsInvincible());
  Frames(10);
  EXPECT_TRUE(player_->IsInvincible());
  Frames(140);  // 12.9 s
  EXPECT_TRUE(player_->IsInvincible());
  Frames(10);
  EXPECT_FALSE(player_->IsInvincible());
}

// End index: first matching energy band, once per run; outside every band the farthest point;
// a range reaching past this level's points stops at its last.
TEST_F(Player, EndIndexComesFromTheEnergyBandOncePerRun) {
  auto config = std::make_shared<game::GameConfigBean>();
  config->mEndEnegyRange = {{0, 50}, {50, 100}};
  config->mEndPosRange = {{1, 2}, {6, 9}};
  Flow().OnGameConfigLoaded(config);
  BuildLevel();
  GameObject* finish = GameObject::Create("Finish");
  auto* end = finish->AddComponent<game::LevelEndCheck>();
  for (int i = 0; i < 5; ++i) end->mPos.emplace_back(&GameObject::Create("P", &finish->GetTransform())->GetTransform());
  level_->mEndCheck = end;
  StartRun();
  player_->AddEnergy(20);
  EXPECT_EQ(player_->GetEndIndex(), 1);
  player_->AddEnergy(200);
  EXPECT_EQ(player_->GetEndIndex(), 1);
  player_->ResetPlayer();
  player_->AddEnergy(60);
  EXPECT_EQ(player_->GetEndIndex(), 4);  // drawn from [6, 9), clamped to the fifth point
  player_->ResetPlayer();
  player_->AddEnergy(500);
  EXPECT_EQ(player_->GetEndIndex(), 4);
}

TEST_F(Player, SkinKeyOutsideTheTablePlaysTheFirstHeroWithAWarning) {
  engine::LogCapture log;
  BuildLevel(10, 2000);
  EXPECT_EQ(player_->SkinKey(), 1000);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "skin key 2000"));
  WaitForHero();
  // Browsing quickly: only the last choice stays on the player.
  player_->ChangeHero(1001);
  player_->ChangeHero(1003);
  Frames(30);
  EXPECT_EQ(player_->GetTransform().ChildCount(), 2);  // the shield and one hero
  EXPECT_EQ(player_->mCurrentPlayerItem->GetGameObject().GetName(), "Hero1003");
}

}  // namespace
