/*
 * Once the hero table is loaded, logs its row faults and adds a skin record to the player's data
 * for each hero whose key is valid and not yet known.
 */
#include "game/data/HeroInfoManager.h"

#include "engine/core/Log.h"
#include "game/data/LoadChecks.h"
#include "game/data/UserInfoManager.h"

namespace game {

void HeroInfoManager::OnConfigLoaded() {
  ConfigBase::OnConfigLoaded();
  UserInfoManager& user = UserInfoManager::Instance();
  for (const engine::AssetFault& fault : CheckHeroRows(TableAddressText(), jsonDataList))
    engine::Log::Warning("tables", fault.ToString());
  for (const HeroInfoBean& hero : jsonDataList) {
    int key = 0;
    if (!HeroInfoBean::TrySkinKey(hero.id, key)) continue;
    UserSkinAdInfo* known = nullptr;
    // A known record is left alone, so a later load does not reset its value or unlock state.
    if (user.TryGetSkinAdInfo(key, known)) continue;
    UserSkinAdInfo info;
    info.id = key;
    info.value = 0;
    info.type = hero.unlockType;
    info.isUnlock = hero.unlockType == 0;
    if (hero.unlockType == 0) user._data.skinId = key;
    user._data.listSkinUIWatchAdInfo.push_back(info);
  }
}

}  // namespace game
