#pragma once
#include "game/data/ConfigBase.h"
#include "game/data/HeroInfoBean.h"

namespace game {

class HeroInfoManager : public ConfigBase<HeroInfoManager, HeroInfoBean> {
 public:
  // Gives the player record a skin record for every hero it does not know yet; a fresh record
  // gets every free hero unlocked, and the last free one selected.
  void OnConfigLoaded() override;
};

}  // namespace game
