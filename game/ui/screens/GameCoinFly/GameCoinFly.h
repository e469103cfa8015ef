#pragma once
// The always-open money overlay: shows the player's money and pays coins out with a flight of
// coin icons into the counter while the counter counts up.
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/ScreenSlot.h"
#include "game/ui/framework/UIBase.h"


namespace game {

class GameCoinFly : public UIBase {
  ENGINE_COMPONENT(GameCoinFly)
  ENGINE_WIDGETS(ui_MoneyText, ui_DiamondArea, ui_FlyEnd, ui_FlyItem)
 public:
  engine::Ref<engine::Text> ui_MoneyText;
  engine::Ref<engine::Button> ui_DiamondArea;
  engine::Ref<engine::Image> ui_FlyEnd;
  engine::Ref<engine::Image> ui_FlyItem;

  // `from` is in the overlay's local space. The money rises at once; the counter follows.
  void FlyCoins(glm::vec2 from, int64_t amount);
  void SetMoneyText(int64_t value);
  // The counter's value as shown (0 when it shows no number).
  int64_t DisplayedMoney() const;

 protected:
  void OnEnable() override;

 private:
  bool firstEnable_ = true;
  engine::ScopedConnection moneyChanged_;
  engine::Tween count_;
};

template <>
struct ScreenClass<UIType::GameCoinFly> {
  using type = GameCoinFly;
};

}  // namespace game
