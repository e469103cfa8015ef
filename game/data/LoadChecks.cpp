/*
 * Goes through loaded hero rows and tuning values, gathers a fault for each broken rule and
 * repairs in place the values that have a fallback. Nothing is logged here: the caller gets the
 * list, and GameManager, for one, writes each fault as a warning. Both functions change the
 * caller's own object, so they have to run before play reads it.
 */
#include "game/data/LoadChecks.h"

#include <cmath>

#include "game/flow/GameConfigBean.h"

namespace game {

std::vector<engine::AssetFault> CheckHeroRows(const std::string& address, std::vector<HeroInfoBean>& rows) {
  std::vector<engine::AssetFault> faults;
  for (size_t i = 0; i < rows.size(); ++i) {
    HeroInfoBean& hero = rows[i];
    const std::string row = "[" + std::to_string(i) + "]";
    // Skin keys stand for row positions, so a hero whose id is not its position shows the wrong row.
    if (hero.id != static_cast<int>(i))
      faults.push_back({address, {}, row + ".id",
                        "row " + std::to_string(i) + " has id " + std::to_string(hero.id) +
                            "; hero ids must equal their row positions"});
    // Separate from the position test, so one row can earn two faults; the id stays as loaded in
    // both cases.
    if (!HeroInfoBean::SkinKeyOf(hero.id))
      faults.push_back({address, {}, row + ".id",
                        "id " + std::to_string(hero.id) + " makes no skin key (0 to " +
                            std::to_string(INT_MAX - HeroInfoBean::kSkinKeyBase) + "); the row gets no skin record"});
    if (hero.UnlockCount < 0) {
      // The message is built before the reset, so it quotes the loaded price.
      faults.push_back({address, {}, row + ".UnlockCount",
                        "price " + std::to_string(hero.UnlockCount) + " is negative; using 0"});
      hero.UnlockCount = 0;
    }
  }
  return faults;
}

std::vector<engine::AssetFault> CheckGameConfig(const std::string& address, GameConfigBean& config) {
  std::vector<engine::AssetFault> faults;
  // A fresh object supplies the fallbacks, so they follow the initialisers in the class.
  const GameConfigBean defaults;
  auto time = [&](const char* name, float& value, float fallback) {
    // A ToastShowTime of -1, NaN or infinity becomes 3, while 0 stands.
    if (std::isfinite(value) && value >= 0) return;
    faults.push_back({address, {}, name, "must be a finite number of seconds from 0; using " + std::to_string(fallback)});
    value = fallback;
  };
  time("ToastShowBetween", config.ToastShowBetween, defaults.ToastShowBetween);
  time("ToastShowTime", config.ToastShowTime, defaults.ToastShowTime);
  time("WaitForNextLevelTime", config.WaitForNextLevelTime, defaults.WaitForNextLevelTime);
  time("timeForMoneyFly", config.timeForMoneyFly, defaults.timeForMoneyFly);
  time("ReviveCountDownTime", config.ReviveCountDownTime, defaults.ReviveCountDownTime);
  // Only NaN and the infinities are replaced; a rate below zero passes.
  if (!std::isfinite(config.mWatchAdGetCoinRate)) {
    faults.push_back({address, {}, "mWatchAdGetCoinRate", "must be a finite number; using the default"});
    config.mWatchAdGetCoinRate = defaults.mWatchAdGetCoinRate;
  }
  // Both bounds are allowed: 0 and 1000 stand, 1001 becomes 10.
  if (config.numberForMoneyFly < 0 || config.numberForMoneyFly > kMaxMoneyFly) {
    faults.push_back({address, {}, "numberForMoneyFly",
                      std::to_string(config.numberForMoneyFly) + " coins to fly; from 0 to " +
                          std::to_string(kMaxMoneyFly) + ", using " + std::to_string(defaults.numberForMoneyFly)});
    config.numberForMoneyFly = defaults.numberForMoneyFly;
  }
  for (size_t i = 0; i < config.mEndPosRange.size(); ++i) {
    glm::vec2& range = config.mEndPosRange[i];
    auto index = [](float v) { return std::isfinite(v) && v >= 0 && v <= kMaxEndPoint; };
    if (index(range.x) && index(range.y)) continue;
    faults.push_back({address, {}, "mEndPosRange[" + std::to_string(i) + "]",
                      "end point indexes must be from 0 to " + std::to_string(static_cast<int>(kMaxEndPoint)) +
                          "; this band ends on the farthest point"});
    // One bad end replaces the pair: (5, 20000) becomes (10000, 10000).
    range = glm::vec2(kMaxEndPoint);
  }
  return faults;
}

}  // namespace game
