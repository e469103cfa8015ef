// Engines started one after another in one process (fuzz targets, --watch reloads, tools that play
// many levels): what lives for the process must not gain entries with every start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/host/HeadlessHost.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/services/AddressableManager.h"
#include "support/TempDir.h"

namespace {

// Boots the game, starts Level 1 from the start screen and plays two seconds of it.
void PlayLevelOneOnce(const std::string& dataDir) {
  engine::EngineConfig config;
  config.dataDir = dataDir;
  config.assetsDir = std::string(RUNNER_SOURCE_DIR) + "/assets";
  config.seed = 5;
  engine::HeadlessHost host(config);
  game::RandomUtil::MarkSeeded();
  host.GetEngine().System<engine::AssetLoader>().LoadScene("Start.scene");
  game::LevelBase* level = nullptr;
  ASSERT_TRUE(host.RunUntil(
      [&] {
        level = game::GameManager::Instance().mCurrentLevel.Get();
        return game::UserInfoManager::Instance().isInit && level && level->mPlayer &&
               level->mPlayer->mCurrentPlayerItem.Get();
      },
      1200));
  level->StartRun();
  host.RunFrames(30);
  host.NotifyQuit();
}

// Listener slots held by each process-wide event, live or ended.
std::vector<size_t> EventSlots() {
  using game::GameEvent;
  return {GameEvent::OnDoubleEvent.SlotCount(), GameEvent::OnIntEvent.SlotCount(),
          GameEvent::OnEventA.SlotCount(),      GameEvent::OnEventB.SlotCount(),
          GameEvent::OnMoneyChange.SlotCount(), GameEvent::OnSaveFailed.SlotCount(),
          game::AddressableManager::OnSceneLoaded.SlotCount()};
}

TEST(Restart, RepeatedStartsLeaveTheProcessWideEventsNoFuller) {
  testsupport::TempDir dir("restart");
  // Each start connects listeners that end with its engine, and some of the events are never
  // fired in a run; with no engine left, none may hold more than a sweep's wait of ended ones.
  for (int start = 0; start < 20; ++start) PlayLevelOneOnce(dir.Path());
  const std::vector<size_t> slots = EventSlots();
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_LE(slots[i], engine::Signal<>::kSweepAt) << "event " << i;
}

}  // namespace
