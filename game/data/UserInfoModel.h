#pragma once
// The player record: everything the save file keeps, in the order of its members.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "game/data/UserSkinAdInfo.h"

namespace game {

struct UserInfoModel {
  std::string currentVersion;
  int isFirstLoad = 0;  // 1 once the first-launch money was granted
  int64_t money = 0;
  int skinId = 1004;    // skin key of the skin in use
  int leveleId = 1;     // level number, from 1
  int dashCount = 0;
  int magentCount = 0;
  int sheildCount = 0;
  float coinAddCount = 1.0f;
  std::vector<UserSkinAdInfo> listSkinUIWatchAdInfo;
  bool isGetNextDayInfo = false;
  engine::LocalDateTime mLastLogin;  // when the record was made; never moved on

  // A record for a first start: this build's version, created now (local time).
  static UserInfoModel Fresh();

  bool operator==(const UserInfoModel&) const = default;

  template <class V>
  void Fields(V& v) {
    v("currentVersion", currentVersion);
    v("isFirstLoad", isFirstLoad);
    v("money", money);
    v("skinId", skinId);
    v("leveleId", leveleId);
    v("dashCount", dashCount);
    v("magentCount", magentCount);
    v("sheildCount", sheildCount);
    v("coinAddCount", coinAddCount);
    v("listSkinUIWatchAdInfo", listSkinUIWatchAdInfo);
    v("isGetNextDayInfo", isGetNextDayInfo);
    v("mLastLogin", mLastLogin);
  }
};

}  // namespace game
