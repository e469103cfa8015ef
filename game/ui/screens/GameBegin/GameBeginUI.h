#pragma once
// The start screen between runs: level number, skin carousel, start button, the next-day gift,
// the coin offer and the settings gear.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/ScreenSlot.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/screens/GameBegin/GameBeginScrollView.h"

namespace game {

class GameBeginUI : public UIBase {
  ENGINE_COMPONENT(GameBeginUI)
  ENGINE_WIDGETS(ui_Level, ui_BeginBtn, ui_Dash, ui_Magent, ui_Sheild, ui_giftTop, ui_CoinTop, ui_SettingBtn,
                 ui_ScorllView)
 public:
  engine::Ref<engine::Text> ui_Level;
  engine::Ref<engine::Button> ui_BeginBtn;
  engine::Ref<engine::Button> ui_Dash;
  engine::Ref<engine::Button> ui_Magent;
  engine::Ref<engine::Button> ui_Sheild;
  engine::Ref<engine::Button> ui_giftTop;
  engine::Ref<engine::Button> ui_CoinTop;
  engine::Ref<engine::Button> ui_SettingBtn;
  engine::Ref<GameBeginScrollView> ui_ScorllView;

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;

 protected:
  void Update() override;

 private:
  // START pressed while the next level was still loading: the run starts once it is in.
  void StartRun();
  bool mStartWaiting = false;
};

template <>
struct ScreenClass<UIType::GameBegin> {
  using type = GameBeginUI;
};

}  // namespace game
