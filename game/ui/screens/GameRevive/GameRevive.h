#pragma once
// The one revive offer of a level: the game pauses and a countdown runs on real time; revive
// brings the player back at once, running out fails the run.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class GameRevive : public UIBase {
  ENGINE_COMPONENT(GameRevive)
  ENGINE_WIDGETS(ui_CountDownText, ui_CountDownFill, ui_Revive)
 public:
  static inline const std::string kCountFormat = "{}";
  static constexpr float kStartDelay = 1.0f;

  engine::Ref<engine::Text> ui_CountDownText;
  engine::Ref<engine::Image> ui_CountDownFill;
  engine::Ref<engine::Button> ui_Revive;
  engine::Tween mCountDownTween;

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;

  void InitCountDown();
  void StartCountDown();
  void OnCountDownStep(float v);
  void OnCountDownEnd();

 private:
  static float CountDownTime();
};

}  // namespace game
