#include <set>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/LoadBudget.h"
#include "engine/core/Log.h"

#include "game/flow/GameManager.h"
#include "game/gameplay/RunnerChunk.h"

#include "GameplayKit.h"

using engine::GameObject;
using kit::GameplayTest;

namespace {

class Road : public GameplayTest {
 protected:
  // A spawner built from `templates` chunk prefabs of the shipped first level.
  game::ChunkSpawner* Spawner(int templates, int count, game::SpawnAxis axis, float size, float endSize) {
    engine::ActivationScope scope;
    GameObject* root = GameObject::Create("Road");
    GameObject* go = GameObject::Create("Spawner", &root->GetTransform());
    auto* s = go->AddComponent<game::ChunkSpawner>();
    for (int i = 0; i < templates; ++i) {
      engine::AssetRef<engine::Prefab> ref;
      ref.address = "Levels/Level1/Chunk" + std::to_string(i) + ".prefab";
      s->chunks.push_back(ref);
    }
    s->initialSpawnCount = count;
    s->axis = axis;
    s->chunkSize = size;
    s->mEndChunkSize = endSize;
    s->movingSpeed = 10;
    s->destoryZone = 15;
    return s;
  }
};

struct LayoutCase {
  int templates;
  int count;
  std::vector<int> templateOrder;
};

class RoadLayout : public Road, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RoadLayout, LaysOutAtLeastOneChunkPerTemplateInTurn) {
  const LayoutCase c = GetParam();
  auto* s = Spawner(c.templates, c.count, game::SpawnAxis::XNegative, 10, 10);
  ASSERT_EQ(s->Spawned().size(), c.templateOrder.size());
  // Each template has its own scenery: tell copies apart by their first scenery item's place.
  auto mark = [](const GameObject& chunk) {
    engine::Transform* t = chunk.GetTransform().Find("SceneryL0");
    return t ? t->LocalPosition() : glm::vec3(0);
  };
  std::vector<glm::vec3> marks;
  for (int k = 0; k < c.templates; ++k) marks.push_back(mark(*s->Spawned()[static_cast<size_t>(k)]));
  for (size_t i = 0; i < c.templateOrder.size(); ++i) {
    EXPECT_EQ(mark(*s->Spawned()[i]), marks[static_cast<size_t>(c.templateOrder[i])]) << "chunk " << i;
    EXPECT_EQ(s->Spawned()[i]->GetComponent<game::RunnerChunk>()->spawner.Get(), s);
  }
  EXPECT_EQ(s->mLastChunk.Get(), s->Spawned().back().Get());
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadLayout,
                         ::testing::Values(LayoutCase{3, 2, {0, 1, 2}}, LayoutCase{3, 7, {0, 1, 2, 0, 1, 2, 0}}));

TEST_F(Road, OffsetsPutTheFinishStretchBeyondTheChunkBeforeIt) {
  auto* pos = Spawner(1, 4, game::SpawnAxis::XPositive, 10, 4);
  std::vector<float> xs;
  for (const auto& c : pos->Spawned()) xs.push_back(c->GetTransform().LocalPosition().x);
  EXPECT_EQ(xs, (std::vector<float>{0, -10, -20, -24}));
  EXPECT_EQ(pos->moveDirection, glm::vec3(1, 0, 0));
  auto* neg = Spawner(1, 4, game::SpawnAxis::XNegative, 10, 4);
  xs.clear();
  for (const auto& c : neg->Spawned()) xs.push_back(c->GetTransform().LocalPosition().x);
  EXPECT_EQ(xs, (std::vector<float>{0, 10, 20, 24}));
  EXPECT_EQ(neg->moveDirection, glm::vec3(-1, 0, 0));
  // A road on z is laid out and slides on z the same way.
  auto* z = Spawner(1, 4, game::SpawnAxis::ZNegative, 10, 4);
  xs.clear();
  for (const auto& c : z->Spawned()) xs.push_back(c->GetTransform().LocalPosition().z);
  EXPECT_EQ(xs, (std::vector<float>{0, 10, 20, 24}));
  EXPECT_EQ(z->moveDirection, glm::vec3(0, 0, -1));
}

// A level asking for a million chunks gets what fits in its scene's object budget, one line
// for the template that did not fit, and a road to play.
TEST_F(Road, LaysOutOnlyWhatFitsInTheLevelAndSaysSoOnce) {
  auto& loader = host_->GetEngine().System<engine::AssetLoader>();
  const size_t chunk = loader.LoadNow<engine::Prefab>("Levels/Level1/Chunk0.prefab")->ObjectCount();
  const engine::AssetLimits saved = engine::AssetLimits::Current();
  engine::AssetLimits::Current().maxObjectsPerScene =
      loader.BudgetOf(host_->GetEngine().Scenes().ActiveScene()).Objects() + 3 * chunk;
  engine::LogCapture log;
  auto* s = Spawner(1, 1'000'000, game::SpawnAxis::XNegative, 10, 10);
  engine::AssetLimits::Current() = saved;
  EXPECT_EQ(s->Spawned().size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "the refusal and the road's gap, once each";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Levels/Level1/Chunk0.prefab: would build"));
}

TEST_F(Road, SlidesOnlyInARunAndHidesChunksStrictlyPastTheZone) {
  BuildLevel();
  auto* s = Spawner(1, 2, game::SpawnAxis::XNegative, 10, 10);
  GameObject* first = s->Spawned()[0].Get();
  first->GetTransform().SetLocalPosition({-15, 0, 0});  // exactly at the zone
  Frames(5);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_FLOAT_EQ(first->GetTransform().Position().x, -15);  // not running: the road stands
  StartRun();
  s->movingSpeed = 10;
  Frames(2);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_LT(s->Spawned()[1]->GetTransform().Position().x, 10);
  // Paused: frozen even at time scale 1.
  Flow().HoldPause(game::PauseOwner::PauseButton);
  engine::Time::SetTimeScale(1);
  const float x = s->Spawned()[1]->GetTransform().Position().x;
  Frames(5);
  EXPECT_FLOAT_EQ(s->Spawned()[1]->GetTransform().Position().x, x);
}

TEST_F(Road, ShippedLevelsLoadWithTheirFinishAndAllPropKindsAndGrowHarder) {
  std::set<game::PropType> kinds;
  int dash = 0, punch = 0;
  float lastSpeed = 0, lastObstaclesPerSecond = 0;
  for (int n = 1; n <= 10; ++n) {
    auto& loader = host_->GetEngine().System<engine::AssetLoader>();
    bool done = false, ok = false;
    loader.LoadScene("Levels/Level" + std::to_string(n) + ".scene", [&](bool loaded) { done = true, ok = loaded; });
    ASSERT_TRUE(host_->RunUntil([&] { return done; }, 600)) << n;
    ASSERT_TRUE(ok) << n;
    game::LevelBase* level = Flow().mCurrentLevel.Get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mLevelId, n);
    ASSERT_NE(level->mEndCheck.Get(), nullptr) << n;
    const auto points = level->mEndCheck->mPos.size();
    EXPECT_GE(points, 5u);
    EXPECT_LE(points, 10u);
    (level->mEndCheck->mEndType == 0 ? dash : punch)++;
    for (auto* p : host_->GetEngine().Scenes().FindObjectsOfType<game::LevelPrpoBase>()) kinds.insert(p->mPropType);
    for (auto* o : host_->GetEngine().Scenes().FindObjectsOfType<game::LevelObstacle>()) {
      EXPECT_GE(o->mItems.size(), 4u);
      EXPECT_LE(o->mItems.size(), 8u);
    }
    // About 30 to 60 seconds of road at base speed.
    float length = 0;
    for (const auto& c : level->mRoadCtrl->Spawned()) length = std::max(length, c->GetTransform().LocalPosition().x);
    const float seconds = length / level->mRoadCtrl->BaseSpeed();
    EXPECT_GE(seconds, 30) << n;
    EXPECT_LE(seconds, 60) << n;
    // Each level is faster and meets obstacles more often than the one before.
    const float perSecond =
        static_cast<float>(host_->GetEngine().Scenes().FindObjectsOfType<game::LevelObstacle>().size()) / seconds;
    EXPECT_GT(level->mRoadCtrl->BaseSpeed(), lastSpeed) << n;
    EXPECT_GE(perSecond, lastObstaclesPerSecond) << n;
    lastSpeed = level->mRoadCtrl->BaseSpeed();
    lastObstaclesPerSecond = perSecond;
  }
  EXPECT_EQ(kinds.size(), 5u);
  EXPECT_GT(dash, 0);
  EXPECT_GT(punch, 0);
}

// Steering is felt per frame (frame time x pixels dragged), so the shipped tuning is checked as a
// player at 60 frames a second would drag: a third of the 540-pixel window, 180 pixels, is the
// same sum of frame time x pixels as the 150 dragged here at this host's 50.
TEST_F(Road, OnShippedLevelsAThirdOfTheWindowSteersPastAnObstacleInTheMiddleLane) {
  for (int n : {1, 10}) {
    auto& loader = host_->GetEngine().System<engine::AssetLoader>();
    bool done = false;
    loader.LoadScene("Levels/Level" + std::to_string(n) + ".scene", [&](bool) { done = true; });
    ASSERT_TRUE(host_->RunUntil([&] { return done; }, 600)) << n;
    game::LevelBase* level = Flow().mCurrentLevel.Get();
    ASSERT_NE(level, nullptr);
    game::PlayerCtrl* player = level->mPlayer.Get();
    ASSERT_NE(player, nullptr);
    level->StartRun();
    Frames(1);
    glm::vec2 finger(270, 480);
    Input().InjectTouchDown(0, finger);
    Frames(1);
    for (int i = 0; i < 10; ++i) {
      finger.x += 15;
      Input().InjectTouchMove(0, finger);
      Frames(1);
    }
    Input().InjectTouchUp(0, finger);
    Frames(1);
    // Lanes 1.6 apart, obstacles at most 1.9 wide, the hero 0.8 wide.
    EXPECT_LE(player->GetTransform().Position().z, -(0.95f + 0.4f)) << n;
  }
}

class Pickup : public GameplayTest {
 protected:
  game::LevelCoinItem* Coin(glm::vec3 at, float speed = 1) {
    GameObject* go = GameObject::Create("Coin");
    go->GetTransform().SetPosition(at);
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->SetIsTrigger(true);
    auto* coin = go->AddComponent<game::LevelCoinItem>();
    coin->mCollider = c;
    coin->mAnimationSpeed = speed;
    return coin;
  }
  // The hero picks up a magnet that widens the coin reach by `rate` for `seconds`.
  void TakeMagnet(float rate, float seconds) {
    GameObject* magnet = GameObject::Create("Magnet");
    auto* p = magnet->AddComponent<game::LevelPrpoBase>();
    p->mPropType = game::PropType::Magnet;
    p->mValue = rate;
    p->mPropTime = seconds;
    player_->OnGetProp(*magnet);
  }
};

TEST_F(Pickup, ACoinFliesForItsDistanceTimeAndCountsOnce) {
  BuildLevel();
  StartRun();
  auto* coin = Coin({12, 0, 0});
  coin->FlyToPlayer();
  // 12 units x 0.5 / 3 x 1 = 2 seconds; it homes in and counts once, however it ends.
  int frames = 0;
  while (coin->GetGameObject().ActiveSelf() && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 101);
  EXPECT_FLOAT_EQ(level_->mCurrentCoin, static_cast<float>(Flow().GameConfig().mCoinValue));
  Frames(10);
  EXPECT_FLOAT_EQ(level_->mCurrentCoin, static_cast<float>(Flow().GameConfig().mCoinValue));
}

TEST_F(Pickup, TheCoinSensorStartsTheFlightOnceAndTheMagnetWidensItForItsTime) {
  BuildLevel(10, 1000);
  WaitForHero();
  StartRun();
  game::PlayerMoneyCheck* sensor = player_->mCurrentPlayerItem->mMoneyCheck.Get();
  ASSERT_NE(sensor, nullptr);
  const float base = sensor->mDefaultRange * player_->HeroInfo().coin_Range;
  EXPECT_FLOAT_EQ(sensor->mCollider->Radius(), base);
  auto* coin = Coin({0.5f, 0.8f, 0.9f});
  Frames(2);
  EXPECT_FALSE(coin->mCollider->Enabled());
  EXPECT_TRUE(coin->IsFlying() || !coin->GetGameObject().ActiveSelf());
  TakeMagnet(0.5f, 1);
  EXPECT_FLOAT_EQ(sensor->mCollider->Radius(), 1.5f * base);
  Frames(55);
  EXPECT_FLOAT_EQ(sensor->mCollider->Radius(), base);
}

// The Phantom reaches further for props (1.3) than for coins (1.2): each sensor sizes by its own
// factor, and the magnet widens the coin sensor alone.
TEST_F(Pickup, EachSensorSizesByItsOwnHeroFactorAndTheMagnetWidensOnlyTheCoinOne) {
  BuildLevel(10, 1009);
  WaitForHero();
  StartRun();
  game::PlayerMoneyCheck* coins = player_->mCurrentPlayerItem->mMoneyCheck.Get();
  game::PlayerMoneyCheck* props = player_->mCurrentPlayerItem->mPropCheck.Get();
  ASSERT_TRUE(coins && props);
  ASSERT_NE(coins->mCollider.Get(), props->mCollider.Get());
  const game::HeroInfoBean& hero = player_->HeroInfo();
  ASSERT_NE(hero.coin_Range, hero.prop_range);
  const float propRadius = props->mDefaultRange * hero.prop_range;
  EXPECT_FLOAT_EQ(coins->mCollider->Radius(), coins->mDefaultRange * hero.coin_Range);
  EXPECT_FLOAT_EQ(props->mCollider->Radius(), propRadius);
  TakeMagnet(0.5f, 1);
  EXPECT_FLOAT_EQ(coins->mCollider->Radius(), 1.5f * coins->mDefaultRange * hero.coin_Range);
  EXPECT_FLOAT_EQ(props->mCollider->Radius(), propRadius);
}

TEST_F(Pickup, PropsAreHiddenOnPickupEvenWithoutAPropComponent) {
  BuildLevel(10, 1000);
  WaitForHero();
  StartRun();
  GameObject* plain = Trigger("Plain", "Prop", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  GameObject* energy = Trigger("Energy", "Prop", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto* e = energy->AddComponent<game::LevelPrpoBase>();
  e->mPropType = game::PropType::Enegy;
  e->mValue = 20;
  Frames(2);
  EXPECT_FALSE(plain->ActiveSelf());
  EXPECT_FALSE(energy->ActiveSelf());
  EXPECT_FLOAT_EQ(player_->TotalEnergy(), 20);  // taken once, though both sensors touched it
}

}  // namespace
