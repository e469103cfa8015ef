#pragma once
// The HUD of a run: level number, the energy bar (its rush look while a rush runs), pause and
// resume, a notice button and retry. Resume also continues a run held because the window lost
// focus; a popup's hold (the revive offer, the debug panel) is not the HUD's to lift.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/AnimatedWidget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class Gaming : public UIBase {
  ENGINE_COMPONENT(Gaming)
  ENGINE_WIDGETS(ui_Step, ui_Retry, ui_EnegyFill, ui_PauseBtn, ui_BeginBtn, ui_Notice, ui_Angry, ui_Rate, ui_Speed)
 public:
  static inline const std::string kNoticeIcon = "Notice.png";
  static inline const std::string kNoticeText = "Punch enemies to fill the energy bar!";
  static inline const std::string kPausePanelName = "PausePanel";

  void Fields(engine::FieldVisitor& v) override {
    v("mEnegyFull", mEnegyFull);
    v("mNormalSprite", mNormalSprite);
    v("mRushSprite", mRushSprite);
  }

  engine::Ref<engine::Text> ui_Step;
  engine::Ref<engine::Button> ui_Retry;
  engine::Ref<engine::Image> ui_EnegyFill;
  engine::Ref<engine::AnimatedWidget> mEnegyFull;
  engine::AssetRef<engine::Sprite> mNormalSprite;
  engine::AssetRef<engine::Sprite> mRushSprite;
  engine::Ref<engine::Button> ui_PauseBtn;
  engine::Ref<engine::Button> ui_BeginBtn;
  engine::Ref<engine::Button> ui_Notice;
  engine::Ref<engine::Button> ui_Angry;
  engine::Ref<engine::InputField> ui_Rate;
  engine::Ref<engine::InputField> ui_Speed;

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;

  // True while the run is held by the pause button or a focus loss (not by a popup).
  static bool IsHeld();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ShowHeld(bool held);
  engine::Ref<engine::GameObject> pausePanel_;
  int shownHeld_ = -1;
};

}  // namespace game
