#pragma once
// The settings popup: switches for music, sound effects and vibration, kept by the sound manager
// in the settings store.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class GameSetting : public UIBase {
  ENGINE_COMPONENT(GameSetting)
  ENGINE_WIDGETS(ui_Music, ui_Sound, ui_Vibrate, ui_Close)
 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Button> ui_Music;
  engine::Ref<engine::Button> ui_Sound;
  engine::Ref<engine::Button> ui_Vibrate;
  engine::Ref<engine::Button> ui_Close;
  // A switch shows its state by these sprites when given, else by its colour.
  engine::AssetRef<engine::Sprite> mOnSprite;
  engine::AssetRef<engine::Sprite> mOffSprite;
  engine::Color mOnColor{0.357f, 0.769f, 0.416f, 1};
  engine::Color mOffColor{0.722f, 0.722f, 0.784f, 1};

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;
  void RefreshSwitches();
};

}  // namespace game
