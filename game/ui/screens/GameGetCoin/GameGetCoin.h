#pragma once
// The coin offer: a fixed amount of coins per press of its "watch" button (no advert is shown).
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class GameGetCoin : public UIBase {
  ENGINE_COMPONENT(GameGetCoin)
  ENGINE_WIDGETS(ui_WatchAdBtn, ui_Close, ui_Icon, ui_Notice)
 public:
  static inline const std::string kNoticePrefix = "Watch a video and get ";
  static inline const std::string kNoticeSuffix = " coins!";

  engine::Ref<engine::Button> ui_WatchAdBtn;
  engine::Ref<engine::Button> ui_Close;
  engine::Ref<engine::Image> ui_Icon;
  engine::Ref<engine::Text> ui_Notice;
  int mCoinCount = 0;

  // trunc((rate x coinAddCount + 1) x count), kept within int.
  static int CoinCount(int count, float rate, float coinAddCount);

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;
};

}  // namespace game
