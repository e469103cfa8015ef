#include "game/ui/screens/Settings/GameSetting.h"

#include "game/services/SoundsManger.h"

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
  RefreshSwitches();
}

void GameSetting::OnClick(engine::Button& button) {
  SoundsManger& sounds = SoundsManger::Instance();
  if (&button == ui_Music.Get()) {
    sounds.SetMusicOn(!sounds.IsMusicOn());
  } else if (&button == ui_Sound.Get()) {
    sounds.SetSoundOn(!sounds.IsSoundOn());
  } else if (&button == ui_Vibrate.Get()) {
    sounds.SetVibrateOn(!sounds.IsVibrateOn());
    // A buzz to show what was switched on.
    sounds.Vibrate();
  } else if (&button == ui_Close.Get()) {
    CloseWithAnim();
    return;
  }
  RefreshSwitches();
}

void GameSetting::RefreshSwitches() {
  SoundsManger& sounds = SoundsManger::Instance();
  ShowSwitch(ui_Music.Get(), sounds.IsMusicOn());
  ShowSwitch(ui_Sound.Get(), sounds.IsSoundOn());
  ShowSwitch(ui_Vibrate.Get(), sounds.IsVibrateOn());
}

void GameSetting::ShowSwitch(engine::Button* body, bool on) {
  auto* image = body ? body->GetComponent<engine::Image>() : nullptr;
  if (!image) return;
  const engine::AssetRef<engine::Sprite>& look = on ? mOnSprite : mOffSprite;
  if (look)
    image->SetSprite(look);
  else
    image->color = on ? mOnColor : mOffColor;
}

}  // namespace game
