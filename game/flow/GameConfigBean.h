#pragma once
// The tuning asset (Config/GameConfig.asset). The class defaults stand until the asset arrives,
// and for any field the asset leaves out.
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/DataAsset.h"

namespace game {

class GameConfigBean : public engine::DataAsset {
  ENGINE_DATA_ASSET(GameConfigBean)

 public:
  void Fields(engine::FieldVisitor& v) override {
    v("ToastShowBetween", ToastShowBetween);
    v("ToastShowTime", ToastShowTime);
    v("WaitForNextLevelTime", WaitForNextLevelTime);
    v("FirstLauncherMoney", FirstLauncherMoney);
    v("mWatchAdGetCoinCount", mWatchAdGetCoinCount);
    v("mWatchAdGetCoinRate", mWatchAdGetCoinRate);
    v("numberForMoneyFly", numberForMoneyFly);
    v("timeForMoneyFly", timeForMoneyFly);
    v("ReviveCountDownTime", ReviveCountDownTime);
    v("mCoinValue", mCoinValue);
    v("mEndEnegyRange", mEndEnegyRange);
    v("mEndPosRange", mEndPosRange);
  }

  float ToastShowBetween = 0.2f;
  float ToastShowTime = 3;
  float WaitForNextLevelTime = 2;
  int FirstLauncherMoney = 10;
  int mWatchAdGetCoinCount = 1000;
  float mWatchAdGetCoinRate = 1;
  int numberForMoneyFly = 10;
  float timeForMoneyFly = 1;
  float ReviveCountDownTime = 5;
  int mCoinValue = 100;
  // Energy bands [x, y) of a run, and for band i the end point index range [x, y).
  std::vector<glm::vec2> mEndEnegyRange;
  std::vector<glm::vec2> mEndPosRange;
};

}  // namespace game
