/*
 * Gathers the game's state into one JSON object and returns it as indented text ending in a
 * newline. The ordered JSON type keeps the keys in the order they are set, Num gives coordinates,
 * coins and energy a fixed rounding, and the transform hash comes from StateCheck. A level, player
 * or user record that does not exist becomes 0 or null, so the keys at the top stay the same
 * except for the optional `incomplete`.
 */
#include "app/bot/StateDump.h"

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/bot/StateCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/data/JsonUtil.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"

namespace {

// Fixed six decimals: the same float always prints the same text.
nlohmann::ordered_json Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and would otherwise dump differently
  // from a plain zero.
  if (std::strcmp(buf, "-0.000000") == 0) std::strcpy(buf, "0.000000");
  // Parsed back so that the dump holds a number, not a string, with the rounding already done:
  // 1.23456789 is stored as 1.234568.
  return nlohmann::ordered_json::parse(buf);
}

}  // namespace

std::string StateDumpJson(engine::Engine& engine, const std::string& incomplete) {
  nlohmann::ordered_json j;
  if (!incomplete.empty()) j["incomplete"] = incomplete;
  game::GameManager* flow = game::GameManager::TryInstance();
  j["state"] = flow ? engine::EnumNames<game::GameState>::Names()[static_cast<int>(flow->CurrentState())] : "none";
  j["paused"] = flow && flow->IsPaused();
  game::LevelBase* level = flow ? flow->mCurrentLevel.Get() : nullptr;
  j["level"] = level ? level->mLevelId : 0;
  j["levelName"] = flow && flow->HasLevelInfo() ? flow->CurrentLevelInfo().name : "";
  j["levelCoins"] = level ? Num(level->mCurrentCoin) : Num(0);
  if (game::UserInfoManager* users = game::UserInfoManager::TryInstance()) {
    j["money"] = users->GetMoney();
    j["record"] = nlohmann::ordered_json::parse(game::JsonUtil::ObjectToJson(users->_data));
  } else {
    j["money"] = 0;
    j["record"] = nullptr;
  }
  // Being marked as shown is not enough: the entry must also have a UI whose object is active in
  // the hierarchy. The names follow the order of mCacheDict.
  nlohmann::ordered_json screens = nlohmann::ordered_json::array();
  if (game::UIManager* ui = game::UIManager::TryInstance())
    for (const auto& [type, cache] : ui->mCacheDict)
      if (cache && cache->IsShow() && cache->UI() && cache->UI()->GetGameObject().ActiveInHierarchy())
        screens.push_back(engine::EnumNames<game::UIType>::Names()[static_cast<int>(type)]);
  j["openScreens"] = screens;
  game::PlayerCtrl* player = flow ? flow->CurrentPlayer() : nullptr;
  if (player) {
    const glm::vec3 p = player->GetTransform().Position();
    j["player"] = {{"position", {Num(p.x), Num(p.y), Num(p.z)}},
                   {"energy", Num(player->mCurrentEnergy)},
                   {"totalEnergy", Num(player->TotalEnergy())},
                   {"lives", player->mLifeCount},
                   {"rush", player->mIsOnRush},
                   {"endIndex", player->GetEndIndex()}};
  } else {
    j["player"] = nullptr;
  }
  char hash[32];
  // Sixteen zero-padded digits, the same form as the `transforms` value of a checkpoint, so the
  // two can be compared as text.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(TransformHash(engine)));
  j["transformHash"] = hash;
  return j.dump(2) + "\n";
}
