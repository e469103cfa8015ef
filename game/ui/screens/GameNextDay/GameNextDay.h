#pragma once
// The next-day gift: a hero skin to claim once, on any day after the record was made.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class GameNextDay : public UIBase {
  ENGINE_COMPONENT(GameNextDay)
  ENGINE_WIDGETS(ui_Get, ui_Got, ui_Close, ui_GotText, ui_Hero, ui_HeroName, ui_Shine, ui_Unlocked)
 public:
  static inline const std::string kClaimedText = "CLAIMED";
  static inline const std::string kTomorrowText = "COME BACK TOMORROW";

  engine::Ref<engine::Button> ui_Get;
  engine::Ref<engine::Button> ui_Got;
  engine::Ref<engine::Button> ui_Close;
  engine::Ref<engine::Text> ui_GotText;
  engine::Ref<engine::Image> ui_Hero;
  engine::Ref<engine::Text> ui_HeroName;
  // The reveal once the gift is claimed: rays turning behind the hero and an "unlocked" line.
  engine::Ref<engine::GameObject> ui_Shine;
  engine::Ref<engine::GameObject> ui_Unlocked;
  static constexpr float kShineDegreesPerSecond = 40;
  static inline const std::string kHintName = "Hint";  // the line under the hero, until the reveal

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;
  void RefreshGift();
  // The skin key of the gift's hero, 0 when the table has none.
  static int GiftSkinKey();

 protected:
  void Update() override;

 private:
  void ShowReveal(bool shown);
  engine::Tween pop_;
  engine::Ref<engine::GameObject> hint_;
};

}  // namespace game
