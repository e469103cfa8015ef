#pragma once
// The result of a run: success or failure, the coins earned, and the buttons that pay them out
// through the money overlay and move the flow on. A run pays once: the first press of any of
// the three buttons pays and advances; later presses, and a second result of the same run, pay
// nothing. The buttons pay from the terms the screen showed, not from a later look at the run.
#include <cstdint>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class GameEnd : public UIBase {
  ENGINE_COMPONENT(GameEnd)
  ENGINE_WIDGETS(ui_Success, ui_Failure, ui_SuccessBtn, ui_FailureBtn, ui_DoubleBtn, ui_Money, ui_Center, ui_RatePill,
                 ui_Rate)
 public:
  static inline const std::string kMoneyFormat = "+{}";
  static inline const std::string kSuccessPicture = "ResultSuccess.png";
  static inline const std::string kFailurePicture = "ResultFailure.png";

  engine::Ref<engine::GameObject> ui_Success;
  engine::Ref<engine::GameObject> ui_Failure;
  engine::Ref<engine::Button> ui_SuccessBtn;
  engine::Ref<engine::Button> ui_FailureBtn;
  engine::Ref<engine::Button> ui_DoubleBtn;
  engine::Ref<engine::Text> ui_Money;
  engine::Ref<engine::Image> ui_Center;
  // The finish's multiplier beside the amount, on the success screen.
  engine::Ref<engine::GameObject> ui_RatePill;
  engine::Ref<engine::Text> ui_Rate;
  bool mIsSuccess = false;

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;
  void OnClose() override;
  void RefreshResult();

  // The payouts, from the level's coins, the record's rate and the end index.
  static int64_t SuccessPay(float coin, float rate, int n);
  static int64_t FailurePay(float coin, float rate, int n);
  static int64_t DoublePay(float coin, float rate, int n);
  // A float to a 32-bit integer toward zero; values past the range stop at its ends.
  static int32_t Trunc(float v);

  bool HasPaid() const { return paid_; }

 private:
  struct Terms {
    float coin = 0;
    float rate = 1;
    int n = 0;
  };
  static Terms CurrentTerms();
  void Pay(int64_t amount);
  bool paid_ = false;
  Terms shown_;
};

}  // namespace game
