/*
 * Draws a random level row, testing for an empty table before the draw.
 */
#include "game/data/LevelInfoManager.h"

#include "game/foundation/RandomUtil.h"

namespace game {

std::optional<LevelInfoBean> LevelInfoManager::GetRandomLevel() const {
  if (jsonDataList.empty()) return std::nullopt;
  return RandomUtil::RandomItem(jsonDataList);
}

}  // namespace game
