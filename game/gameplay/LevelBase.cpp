#include "game/gameplay/LevelBase.h"

#include "game/flow/GameManager.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/PlayerCtrl.h"

namespace game {

void LevelBase::Fields(engine::FieldVisitor& v) {
  v("mLevelId", mLevelId);
  v("mCamera", mCamera);
  v("mEndCamera", mEndCamera);
  v("mPlayer", mPlayer);
  v("mRoadCtrl", mRoadCtrl);
  v("mEndCheck", mEndCheck);
}

void LevelBase::Awake() {
  GameManager::Instance().mCurrentLevel = this;
  if (engine::VirtualCamera* end = mEndCamera.Get()) end->GetGameObject().SetActive(false);
}

void LevelBase::StartRun() {
  mCurrentCoin = 0;
  mCurrentDiamond = 0;
  mCoinsFrozen = false;
  mRunPaid = false;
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
