/*
 * Connects the popup's buttons to SoundSwitches, which changes and reads the settings, so no
 * switch state is kept here. The switches are redrawn on opening and after each flip.
 */
#include "game/ui/screens/Settings/GameSetting.h"

#include "game/ui/screens/Settings/SoundSwitches.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameSetting);

void GameSetting::Fields(engine::FieldVisitor& v) {
  v("mOnSprite", mOnSprite);
  v("mOffSprite", mOffSprite);
  v("mOnColor", mOnColor);
  v("mOffColor", mOffColor);
}

void GameSetting::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  // Settings may have changed elsewhere, such as on the pause panel, since the last opening.
  RefreshSwitches();
}

void GameSetting::OnClick(engine::Button& button) {
  if (&button == ui_Close.Get()) {
    CloseWithAnim();
    return;
  }
  if (SoundSwitches::Flip(button, {ui_Music.Get(), ui_Sound.Get(), ui_Vibrate.Get()})) RefreshSwitches();
}

void GameSetting::RefreshSwitches() {
  SoundSwitches::Show({ui_Music.Get(), ui_Sound.Get(), ui_Vibrate.Get()}, {mOnSprite, mOffSprite, mOnColor, mOffColor});
}

}  // namespace game
