// Engines started one after another in one process (fuzz targets, --watch reloads, tools that play
// many levels): what lives for the process must not gain entries with every start.
#include <gtest/gtest.h>

#include <string>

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

constexpr size_t kEvents = 7;
// Listener slots held by the process-wide events, live or ended.
size_t EventSlots() {
  using game::GameEvent;
  return GameEvent::OnDoubleEvent.SlotCount() + GameEvent::OnIntEvent.SlotCount() + GameEvent::OnEventA.SlotCount() +
         GameEvent::OnEventB.SlotCount() + GameEvent::OnMoneyChange.SlotCount() +
         GameEvent::OnSaveFailed.SlotCount() + game::AddressableManager::OnSceneLoaded.SlotCount();
}

TEST(Restart, RepeatedStartsLeaveTheProcessWideEventsNoFuller) {
  testsupport::TempDir dir("restart");
  PlayLevelOneOnce(dir.Path());
  const size_t afterOne = EventSlots();
  // Each start connects a few listeners that end with its engine; a sweep may wait for a few more.
  for (int start = 0; start < 30; ++start) PlayLevelOneOnce(dir.Path());
  EXPECT_LE(EventSlots(), afterOne + kEvents * engine::Signal<>::kSweepAt);
}

}  // namespace
