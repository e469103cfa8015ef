#pragma once
// The skin carousel of the start screen: one cell per hero row on a snapping scroll view, and
// the button that fits the selected skin (in use, use, buy, watch, gift).
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/SnapScrollView.h"
#include "engine/ui/Text.h"
#include "game/data/HeroInfoBean.h"
#include "game/data/UserSkinAdInfo.h"
#include "game/ui/framework/UIViewBase.h"
#include "game/ui/screens/GameBegin/GameBeginScrollViewItem.h"

namespace game {

class GameBeginScrollView : public UIViewBase {
  ENGINE_COMPONENT(GameBeginScrollView)
  ENGINE_WIDGETS(ui_UseBtn, ui_UseEdBtn, ui_WatchAdBtn, ui_CoinBtn, ui_GiftBtn, ui_Notice, ui_WatchAdText,
                 ui_CoinText, ui_PrevBtn, ui_NextBtn)
 public:
  // Shown for heroes that are free from the start.
  static inline const std::string kFreeNotice = "Yours from the start: pick and run!";
  // Advert views counted, out of those needed.
  static inline const std::string kProgressFormat = "{}/{}";

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SnapScrollView> mScrollview;
  engine::Ref<GameBeginScrollViewItem> mItem;
  engine::Ref<engine::Button> ui_UseBtn;
  engine::Ref<engine::Button> ui_UseEdBtn;
  engine::Ref<engine::Button> ui_WatchAdBtn;
  engine::Ref<engine::Button> ui_CoinBtn;
  engine::Ref<engine::Button> ui_GiftBtn;
  engine::Ref<engine::Text> ui_Notice;
  engine::Ref<engine::Text> ui_WatchAdText;
  engine::Ref<engine::Text> ui_CoinText;
  // Arrows beside the carousel, for players who do not think of swiping.
  engine::Ref<engine::Button> ui_PrevBtn;
  engine::Ref<engine::Button> ui_NextBtn;

  HeroInfoBean mCurHero;
  UserSkinAdInfo* mCurAdInfo = nullptr;
  std::vector<engine::Ref<GameBeginScrollViewItem>> mItems;

  UserSkinAdInfo* GetCurAdInfo() const { return mCurAdInfo; }

  void OnClick(engine::Button& button) override;
  // Each time the start screen opens, the carousel stands on the skin in use, as the hero does.
  void OnParentOpen() override;
  void OnItemSelecet(int idx);
  void RefreshButtons();
  void ReselectPanel();
  void OnBuyResult(bool ok);

  void ShowInUse();
  void ShowCanUse();
  void ShowCoinUnlock();
  void ShowAdUnlock();
  void ShowGiftUnlock();
  // "<views>/<needed>" on the advert button.
  static std::string ProgressText(float value, int count);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ShowOnly(engine::Button* shown);
  int SelectedPanel() const;
  static int PanelInUse();

  engine::ScopedConnection selected_;
  bool firstEnable_ = true;
};

}  // namespace game
