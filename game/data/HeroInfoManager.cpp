#include "game/data/HeroInfoManager.h"

#include "engine/core/Log.h"
#include "game/data/UserInfoManager.h"

namespace game {

void HeroInfoManager::OnConfigLoaded() {
  ConfigBase::OnConfigLoaded();
  UserInfoManager& user = UserInfoManager::Instance();
  for (size_t i = 0; i < jsonDataList.size(); ++i) {
    const HeroInfoBean& hero = jsonDataList[i];
    // Skin keys stand for row positions, so a hero whose id is not its position shows the wrong row.
    if (hero.id != static_cast<int>(i))
      engine::Log::Warning("tables", "table '", TableAddressText(), "' row ", i, " has id ", hero.id,
                           "; hero ids must equal their row positions");
    int key = 0;
    if (!HeroInfoBean::TrySkinKey(hero.id, key)) {
      engine::Log::Warning("tables", "table '", TableAddressText(), "' row ", i, " has id ", hero.id,
                           ", too large for a skin key; the row gets no skin record");
      continue;
    }
    UserSkinAdInfo* known = nullptr;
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
