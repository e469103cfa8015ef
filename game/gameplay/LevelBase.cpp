/*
 * Connects a level scene to the rest of the game and starts its run. Awake makes this object the
 * current level, through which the hero, coins and finish reach the counters, road and cameras; it
 * also starts the music and checks the scene against its table row. StartRun then clears what the
 * last run left before the state changes. The finish calls ShowEndCamera once the run is won.
 */
#include "game/gameplay/LevelBase.h"

#include "game/data/ContentRules.h"
#include "game/data/LevelInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/SoundsManger.h"

namespace game {

void LevelBase::Fields(engine::FieldVisitor& v) {
  v("mLevelId", mLevelId);
  v("mMusic", mMusic);
  v("mCamera", mCamera);
  v("mEndCamera", mEndCamera);
  v("mPlayer", mPlayer);
  v("mRoadCtrl", mRoadCtrl);
  v("mEndCheck", mEndCheck);
}

void LevelBase::Awake() {
  GameManager& game = GameManager::Instance();
  game.mCurrentLevel = this;
  // The new level's theme is heard as its road appears behind the start screen.
  if (SoundsManger* sounds = SoundsManger::TryInstance()) sounds->PlayLevelMusic(mMusic);
  // The same rules as the asset check: the scene against the row that opened it.
  if (game.HasLevelInfo()) {
    // Only the row whose name and id both match the opened level is checked, and its index goes
    // along so that a fault can be traced to that row. Without a road the road facts keep their
    // defaults.
    const auto& rows = LevelInfoManager::Instance().GetAllConfig();
    const LevelInfoBean& info = game.CurrentLevelInfo();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].name != info.name || rows[i].id != info.id) continue;
      LevelSceneFacts facts;
      facts.levelBasePath = GetGameObject().GetName();
      facts.levelId = mLevelId;
      if (ChunkSpawner* road = mRoadCtrl.Get()) {
        facts.spawnerPath = road->GetGameObject().GetName();
        facts.chunkCount = road->chunks.size();
      }
      ContentFaults faults;
      CheckLevelScene(LevelSceneAddress(info), LevelInfoManager::Instance().TableAddressText(), i, info, facts, faults);
      LogContentFaults(faults);
      break;
    }
  }
  // The finish camera stays off until ShowEndCamera turns it on.
  if (engine::VirtualCamera* end = mEndCamera.Get()) end->GetGameObject().SetActive(false);
}

void LevelBase::StartRun() {
  mCurrentCoin = 0;
  mCurrentDiamond = 0;
  mCoinsFrozen = false;
  mRunPaid = false;
  // The counters are cleared before this call, so whatever reacts to the new state sees a fresh
  // run. A hero model still loading misses the trigger below; PlayerCtrl::OnHeroLoaded sets it
  // later from this state.
  GameManager::Instance().SetGameState(GameState::Gameing, true);
  if (PlayerCtrl* player = mPlayer.Get()) player->PlayRun();
}

void LevelBase::ShowEndCamera(engine::Transform& target) {
  engine::VirtualCamera* end = mEndCamera.Get();
  if (!end) return;
  end->GetGameObject().SetActive(true);
  end->LookAt(&target);
  end->Follow(&target);
}

ENGINE_REGISTER_COMPONENT(LevelBase);

}  // namespace game
