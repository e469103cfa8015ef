#pragma once
// The pause panel over the HUD: resume (the HUD's own resume button), restart, home and the sound
// switches. While shown it holds the run's pause as the panel's own; restart takes the HUD
// retry's way (the level again, nothing paid), home goes straight back to this level's start
// screen, nothing paid and the record as it was.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/UIViewBase.h"

namespace game {

class GamePausePanel : public UIViewBase {
  ENGINE_COMPONENT(GamePausePanel)
  ENGINE_WIDGETS(ui_Restart, ui_Home, ui_Music, ui_Sound, ui_Vibrate)
 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Button> ui_Restart;
  engine::Ref<engine::Button> ui_Home;
  engine::Ref<engine::Button> ui_Music;
  engine::Ref<engine::Button> ui_Sound;
  engine::Ref<engine::Button> ui_Vibrate;
  engine::AssetRef<engine::Sprite> mOnSprite;
  engine::AssetRef<engine::Sprite> mOffSprite;
  engine::Color mOnColor{1, 1, 1, 1};
  engine::Color mOffColor{1, 1, 1, 0.4f};

  void OnClick(engine::Button& button) override;
  void RefreshSwitches();

  // Home leaves the run: the HUD's holds and the panel's are given back first.
  static void ReleaseHolds();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
