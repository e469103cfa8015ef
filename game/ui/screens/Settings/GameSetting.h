#pragma once
// The settings popup: switches for music, sound effects and vibration, kept by the sound manager
// in the settings store.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class GameSetting : public UIBase {
  ENGINE_COMPONENT(GameSetting)
  ENGINE_WIDGETS(ui_Music, ui_Sound, ui_Vibrate, ui_Close, ui_MusicKnob, ui_SoundKnob, ui_VibrateKnob, ui_MusicState,
                 ui_SoundState, ui_VibrateState)
 public:
  static constexpr float kKnobTravel = 44;  // from the middle of the switch to either side

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Button> ui_Music;
  engine::Ref<engine::Button> ui_Sound;
  engine::Ref<engine::Button> ui_Vibrate;
  engine::Ref<engine::Button> ui_Close;
  engine::Ref<engine::RectTransform> ui_MusicKnob;
  engine::Ref<engine::RectTransform> ui_SoundKnob;
  engine::Ref<engine::RectTransform> ui_VibrateKnob;
  engine::Ref<engine::Text> ui_MusicState;
  engine::Ref<engine::Text> ui_SoundState;
  engine::Ref<engine::Text> ui_VibrateState;
  // A switch shows its state by these sprites when given (knob drawn in), else by colour and
  // a knob widget.
  engine::AssetRef<engine::Sprite> mOnSprite;
  engine::AssetRef<engine::Sprite> mOffSprite;
  engine::Color mOnColor{0.357f, 0.769f, 0.416f, 1};
  engine::Color mOffColor{0.722f, 0.722f, 0.784f, 1};

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;
  void RefreshSwitches();

 private:
  void ShowSwitch(engine::Button* body, engine::RectTransform* knob, engine::Text* state, bool on);
};

}  // namespace game
