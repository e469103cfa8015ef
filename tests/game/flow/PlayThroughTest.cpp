// Plays the first level headless from the start screen, with touches only: the start button,
// steering drags, and the buttons of the result screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/LevelObstacle.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"
#include "support/TempDir.h"

namespace {

using game::GameManager;
using game::GameState;
using game::UIType;

// Runs the whole game from its start scene and acts on it as a player would, through injected
// touches; the game's state is only read, to decide when to go on and what to expect.
class PlayThrough : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.dataDir = dir_;
    config.assetsDir = std::string(RUNNER_SOURCE_DIR) + "/assets";
    config.seed = 21;
    host_ = std::make_unique<engine::HeadlessHost>(config);
    game::RandomUtil::MarkSeeded();
    // The load is started but not awaited, so each test first waits for the start screen and a
    // complete player.
    host_->GetEngine().System<engine::AssetLoader>().LoadScene("Start.scene");
  }
  void TearDown() override {
    host_.reset();
  }

  GameManager& Flow() { return GameManager::Instance(); }
  // Null while there is no level or it has no player. Levels are replaced between runs, so callers
  // ask again rather than keep the pointer.
  game::PlayerCtrl* Player() {
    game::LevelBase* level = Flow().mCurrentLevel.Get();
    return level ? level->mPlayer.Get() : nullptr;
  }
  bool Shown(UIType type) {
    game::UICache* cache = game::UIManager::Instance().GetCache(type);
    // A screen can be marked as shown before its object exists or while a parent is inactive; it
    // counts only when all of these hold.
    return cache && cache->IsShow() && cache->UI() && cache->UI()->GetGameObject().ActiveInHierarchy();
  }
  bool Until(const std::function<bool()>& done, int frames) { return host_->RunUntil(done, frames); }

  // The screen point of a widget named `name` on the screen of `type`.
  bool Find(UIType type, const std::string& name, glm::vec2& point) {
    game::UICache* cache = game::UIManager::Instance().GetCache(type);
    if (!cache || !cache->UI()) return false;
    engine::Button* found = nullptr;
    // The loop does not stop at a match, so of several buttons with the same name the last one is
    // taken.
    for (auto* b : cache->UI()->GetComponentsInChildren<engine::Button>(false))
      if (b->GetGameObject().GetName() == name) found = b;
    auto* rect = found ? dynamic_cast<engine::RectTransform*>(&found->GetTransform()) : nullptr;
    if (!rect) return false;
    // Screen canvases are laid out in screen pixels.
    auto corners = rect->WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 50) and (300,
    // 150) give (200, 100).
    point = glm::vec2((corners[0] + corners[2]) * 0.5f);
    return true;
  }
  void Tap(UIType type, const std::string& name) {
    glm::vec2 p;
    ASSERT_TRUE(Find(type, name, p)) << name;
    host_->GetInput().InjectTouchDown(0, p);
    // The finger stays down for two frames so that the press is seen before the release.
    host_->RunFrames(2);
    host_->GetInput().InjectTouchUp(0, p);
    // A button may wait out its double-click window before it reports the click.
    host_->RunFrames(40);
  }

  // Steers with one held finger in the middle of the screen: toward the lane the test wants,
  // chosen from the obstacles ahead (`seek` picks lanes with obstacles instead of free ones).
  void Drive(bool seek, const std::function<bool()>& done, int maxFrames) {
    const glm::vec2 hold(270, 480);
    float fingerX = hold.x;
    bool down = false;
    // Ends on the caller's condition or after maxFrames without telling which, so callers check
    // the state afterwards.
    for (int f = 0; f < maxFrames && !done(); ++f) {
      game::PlayerCtrl* player = Player();
      if (player && Flow().IsRunning()) {
        // The finger goes down once, when the run is moving, and is then only dragged; a pause or
        // a missing player lifts it again.
        if (!down) {
          host_->GetInput().InjectTouchDown(0, hold);
          down = true;
        }
        const float z = player->GetTransform().Position().z;
        float best = z;
        float bestScore = -1e9f;
        for (float lane : {2.0f, 0.0f, -2.0f}) {
          // 1e9 means that no obstacle was found. When seeking, such a lane scores no better than
          // the initial bestScore, so if all three are empty, best stays at z and the hero keeps
          // straight.
          float nearest = 1e9f;
          for (auto* ob : host_->GetEngine().Scenes().FindObjectsOfType<game::LevelObstacle>()) {
            auto* box = dynamic_cast<engine::BoxCollider*>(ob->mCollider.Get());
            if (!box || !box->Enabled()) continue;
            const glm::vec3 p = ob->GetTransform().Position();
            // The window is fixed in world x, from just behind 0 to 25 ahead; it is not measured
            // from the player.
            if (p.x < -1 || p.x > 25) continue;
            // A lane is blocked when it lies within half the box's width plus 0.5. A box 2 wide at
            // z 1 reaches 1.5 to either side: it blocks lanes 2 and 0, both 1 away, but not lane
            // -2.
            if (std::abs(p.z - lane) < box->Size().z / 2 + 0.5f) nearest = std::min(nearest, p.x);
          }
          // Changing lanes costs half a point per unit. From z 0, with obstacles at 10 in lane 2
          // and at 6 in lane 0, avoiding scores 9 against 6 and moves over; seeking scores -11
          // against -6 and stays.
          float score = (seek ? -nearest : nearest) - std::abs(lane - z) * 0.5f;
          if (score > bestScore) bestScore = score, best = lane;
        }
        // Right (screen) is -z: drag right to go toward a lower z.
        const float gap = best - z;
        // Within 0.08 of the lane the finger rests, or the hero would swing from side to side
        // around it. Otherwise it moves 30 pixels a frame: z 0 with target -2 gives a gap of -2
        // and a drag to the right.
        const float step = std::abs(gap) < 0.08f ? 0.0f : (gap < 0 ? 30.0f : -30.0f);
        fingerX += step;
        host_->GetInput().InjectTouchMove(0, {fingerX, hold.y});
      } else if (down) {
        host_->GetInput().InjectTouchUp(0, {fingerX, hold.y});
        down = false;
      }
      host_->Step();
    }
    // Tap uses the same finger 0, so it must not be left down when the drive ends.
    if (down) host_->GetInput().InjectTouchUp(0, {fingerX, hold.y});
  }

  testsupport::TempDir temp_{"play"};
  const std::string dir_ = temp_.Path();
  std::unique_ptr<engine::HeadlessHost> host_;
};

TEST_F(PlayThrough, FirstLevelFromTheStartScreenToThePaidResult) {
  ASSERT_TRUE(Until([&] { return Shown(UIType::GameBegin) && Player() && Player()->mCurrentPlayerItem.Get(); }, 600));
  // Read before the run, so that the check at the end covers everything the run and its result
  // add.
  const int64_t moneyBefore = game::UserInfoManager::Instance().GetMoney();
  Tap(UIType::GameBegin, "BeginBtn");
  ASSERT_EQ(Flow().CurrentState(), GameState::Gameing);
  EXPECT_TRUE(Shown(UIType::Gaming));
  // The revive screen also ends the drive, because a lost last life leaves the loop's other
  // condition unmet; the assertion after it then tells a finish from a loss.
  Drive(false, [&] { return Flow().CurrentState() != GameState::Gameing || Shown(UIType::GameRevive); }, 60 * 90);
  ASSERT_EQ(Flow().CurrentState(), GameState::GameSuccess) << "the run did not reach the finish";
  ASSERT_TRUE(Until([&] { return Shown(UIType::GameEnd); }, 60 * 10));
  // Mind the names: the screen UIType::GameEnd opens while the state is GameSuccessEnd, and
  // GameState::GameEnd follows only when its button is tapped.
  EXPECT_EQ(Flow().CurrentState(), GameState::GameSuccessEnd);
  game::LevelBase* level = Flow().mCurrentLevel.Get();
  EXPECT_GT(level->mCurrentCoin, 0);
  const int n = Player()->GetEndIndex();
  std::printf("run: %.0f coins, energy %.0f, end point %d, %d lives left\n", level->mCurrentCoin, Player()->TotalEnergy(),
              n, Player()->mLifeCount);
  // The end point counts from 0, hence n + 1, and the cast drops fractions: 40 coins with
  // coinAddCount 1 at end point 2 pay 120. It is worked out before the tap, while this level still
  // exists.
  const auto pay = static_cast<int64_t>(level->mCurrentCoin * game::UserInfoManager::Instance()._data.coinAddCount * (n + 1));
  host_->RunFrames(30);
  Tap(UIType::GameEnd, "SuccessBtn");
  EXPECT_EQ(Flow().CurrentState(), GameState::GameEnd);
  EXPECT_EQ(game::UserInfoManager::Instance().GetMoney(), moneyBefore + pay);
  // After the wait: the next level's start screen.
  ASSERT_TRUE(Until([&] { return Flow().CurrentState() == GameState::None && Shown(UIType::GameBegin); }, 60 * 5));
  // The state and the start screen can be there before the new level object has replaced the old
  // one, so the level gets a wait of its own.
  ASSERT_TRUE(Until([&] { return Flow().mCurrentLevel.Get() && Flow().mCurrentLevel->mLevelId == 2; }, 600));
  EXPECT_EQ(game::UserInfoManager::Instance().GetLevel(), 2);
}

TEST_F(PlayThrough, SteeringIntoObstaclesEndsOnTheFailureScreenAndTheSameLevelAgain) {
  ASSERT_TRUE(Until([&] { return Shown(UIType::GameBegin) && Player() && Player()->mCurrentPlayerItem.Get(); }, 600));
  Tap(UIType::GameBegin, "BeginBtn");
  ASSERT_EQ(Flow().CurrentState(), GameState::Gameing);
  // Seeking lanes with obstacles uses up the lives until the revive screen opens.
  Drive(true, [&] { return Shown(UIType::GameRevive) || Flow().CurrentState() != GameState::Gameing; }, 60 * 90);
  ASSERT_TRUE(Shown(UIType::GameRevive)) << "the hero never lost the last life";
  EXPECT_TRUE(Flow().IsPaused());
  // Let the countdown run out: the failure result.
  ASSERT_TRUE(Until([&] { return Shown(UIType::GameEnd); }, 60 * 10));
  // Letting the countdown run out, which it does although the game is paused, settles the failure
  // and gives the pause back.
  EXPECT_EQ(Flow().CurrentState(), GameState::GameFailure);
  EXPECT_FALSE(Flow().IsPaused());
  host_->RunFrames(30);
  Tap(UIType::GameEnd, "FailureBtn");
  EXPECT_EQ(Flow().CurrentState(), GameState::GameFailureEnd);
  // The retry flag belongs to the replay: the stored level number stays 1 and the same row is
  // loaded again.
  EXPECT_TRUE(Flow().isRetry);
  ASSERT_TRUE(Until([&] { return Flow().CurrentState() == GameState::None && Shown(UIType::GameBegin); }, 60 * 5));
  EXPECT_EQ(game::UserInfoManager::Instance().GetLevel(), 1);
  EXPECT_EQ(Flow().CurrentLevelInfo().name, "Level1");
}

}  // namespace
