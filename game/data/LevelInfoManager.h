#pragma once
#include <optional>

#include "game/data/ConfigBase.h"
#include "game/data/LevelInfoBean.h"

namespace game {

class LevelInfoManager : public ConfigBase<LevelInfoManager, LevelInfoBean> {
 public:
  // A uniformly drawn level row; nothing when the table is empty.
  std::optional<LevelInfoBean> GetRandomLevel() const;
};

}  // namespace game
