/*
 * Stores the address of each manager's single instance in a static pointer. GameManager comes
 * last; its config callback works on the player record that UserInfoManager holds.
 */
#include "game/flow/DataManager.h"

#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"

namespace game {

void DataManager::InitManagers() {
  heroInfoManager = &HeroInfoManager::Instance();
  levelInfoManager = &LevelInfoManager::Instance();
  sheet1Manager = &Sheet1Manager::Instance();
  userInfoManager = &UserInfoManager::Instance();
  gameManager = &GameManager::Instance();
}

}  // namespace game
