#pragma once
// Range checks on the hero table and the tuning asset, run where they load (the managers, as
// each arrives) and by the asset checker. Each returns its faults (file, row or field, reason)
// and sets what it can back to a value play survives, so the same rules decide what the game does
// and what a designer is told.
#include <string>
#include <vector>

#include "engine/assets/AssetFault.h"
#include "game/data/HeroInfoBean.h"

namespace game {

class GameConfigBean;

// Hero ids are row positions and make skin keys (id + 1000); a price is never negative (set to 0).
std::vector<engine::AssetFault> CheckHeroRows(const std::string& address, std::vector<HeroInfoBean>& rows);
// End point ranges are whole indexes from 0 to kMaxEndPoint (a bad one becomes kMaxEndPoint: the
// farthest point, as for a band without a range); counts and times are finite and not negative
// (else the default).
std::vector<engine::AssetFault> CheckGameConfig(const std::string& address, GameConfigBean& config);

inline constexpr float kMaxEndPoint = 10000;
inline constexpr int kMaxMoneyFly = 1000;

}  // namespace game
