/*
 * Holds the panel's widgets as references, together with the little state its fade needs.
 * ENGINE_WIDGETS repeats the name of each ui_ field, so a field that is added, renamed or removed
 * has to change in both places. Show and Hide switch the panel, and IsShown tells which of them
 * took effect last.
 */
#pragma once
// The developer panel, toggled by the back key at any time; the game is paused while it shows.
// Its working control adds money to the player record; the others are laid out for later tools.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class DebugUI : public UIBase {
  ENGINE_COMPONENT(DebugUI)
  ENGINE_WIDGETS(ui_MoneyText, ui_AddMoneyBtn, ui_DiamondText, ui_AddDiamondBtn, ui_Bg, ui_CardId, ui_CardCount,
                 ui_AddCardBtn, ui_AllUpGradeMax, ui_AutoChoose, ui_AutoChooseGetAll, ui_Slider, ui_Slider1, ui_End,
                 ui_Begin, ui_End1, ui_Begin1, ui_RotateTime, ui_Rotate, ui_EndRotate, ui_CBack, ui_SetFov, ui_SetFov1,
                 ui_FovValue, ui_FovValue1)
 public:
  // A bare mark, which OnOpen fills with the slider's two ends: a maximum of 5 reads "5", and 2.5
  // reads "2.5".
  static inline const std::string kRangeFormat = "{}";
  static inline const std::string kOverflowText = "That much money does not fit in the record";
  static constexpr float kFadeSeconds = 0.5f;

  engine::Ref<engine::InputField> ui_MoneyText;
  engine::Ref<engine::Button> ui_AddMoneyBtn;
  engine::Ref<engine::InputField> ui_DiamondText;
  engine::Ref<engine::Button> ui_AddDiamondBtn;
  // The part that fades and is switched off when hidden. It must not sit on the screen's own
  // object, whose Update has to go on hearing Escape.
  engine::Ref<engine::CanvasGroup> ui_Bg;
  engine::Ref<engine::InputField> ui_CardId;
  engine::Ref<engine::InputField> ui_CardCount;
  engine::Ref<engine::Button> ui_AddCardBtn;
  engine::Ref<engine::Button> ui_AllUpGradeMax;
  engine::Ref<engine::Button> ui_AutoChoose;
  engine::Ref<engine::Button> ui_AutoChooseGetAll;
  engine::Ref<engine::Slider> ui_Slider;
  engine::Ref<engine::Slider> ui_Slider1;
  engine::Ref<engine::Text> ui_End;
  engine::Ref<engine::Text> ui_Begin;
  engine::Ref<engine::Text> ui_End1;
  engine::Ref<engine::Text> ui_Begin1;
  engine::Ref<engine::InputField> ui_RotateTime;
  engine::Ref<engine::Button> ui_Rotate;
  engine::Ref<engine::Button> ui_EndRotate;
  engine::Ref<engine::Button> ui_CBack;
  engine::Ref<engine::Button> ui_SetFov;
  engine::Ref<engine::Button> ui_SetFov1;
  engine::Ref<engine::InputField> ui_FovValue;
  engine::Ref<engine::InputField> ui_FovValue1;

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;
  void Show();
  void Hide();
  bool IsShown() const { return shown_; }

  // The whole text as a whole number (spaces around it allowed); none otherwise.
  static std::optional<int64_t> ParseInt64(std::string_view text);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void AddMoney();
  // The latest fade; Show and Hide kill it before starting their own, so that two fades do not
  // pull at the same alpha.
  engine::Tween fade_;
  // Changes as soon as Show or Hide is called, not when the fade ends, so Escape during a fade
  // turns it round.
  bool shown_ = false;
};

}  // namespace game
