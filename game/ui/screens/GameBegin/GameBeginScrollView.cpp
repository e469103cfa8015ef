/*
 * Runs the start screen's skin carousel: one cell per hero row, with buttons to use, buy or unlock
 * the selected hero. Awake makes the cells; from then on a selection raised by the scroll view
 * reaches OnItemSelecet, which updates the cells, the arrows and the hero in the level, then calls
 * RefreshButtons. That sets mCurHero and mCurAdInfo, from which the click handlers work, so it has
 * to run again after a change of panel or of the player's skin records.
 */
#include "game/ui/screens/GameBegin/GameBeginScrollView.h"

#include <cmath>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/NumberExt.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/ui/framework/UIFormat.h"
#include "game/ui/framework/UIManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameBeginScrollView);

void GameBeginScrollView::Fields(engine::FieldVisitor& v) {
  v("mScrollview", mScrollview);
  v("mItem", mItem);
}

void GameBeginScrollView::Awake() {
  UIViewBase::Awake();
  engine::SnapScrollView* view = mScrollview.Get();
  GameBeginScrollViewItem* templ = mItem.Get();
  if (!view || !view->content || !templ) {
    engine::Log::Error("ui", "skin carousel '", GetGameObject().GetName(), "' lacks its scroll view, content or cell");
    return;
  }
  // Cells are made in row order, so one index means the same hero in mItems, in the config rows
  // and among the panels.
  for (const HeroInfoBean& row : HeroInfoManager::Instance().GetAllConfig()) {
    engine::GameObject* go = engine::AssetLoader::Instantiate(templ->GetGameObject(), view->content.Get());
    go->SetName("Item" + std::to_string(row.id));
    go->SetActive(true);
    auto* cell = go->GetComponent<GameBeginScrollViewItem>();
    cell->SetData(row);
    mItems.emplace_back(cell);
  }
  view->startingPanel = PanelInUse();
  selected_ = view->onPanelSelected.Connect(this, [this](int idx) { OnItemSelecet(idx); });
}

// The hero id serves directly as the panel index, so ids must count from 0 in row order.
int GameBeginScrollView::PanelInUse() {
  // A record's key that names no hero opens on the first, as the player then plays it.
  return HeroInfoBean::HeroIdOf(UserInfoManager::Instance().GetSkinId()).value_or(0);
}

// Only the first enable jumps here. Once firstEnable_ is false, OnParentOpen takes over and
// returns to the skin in use if the carousel was left on another.
void GameBeginScrollView::OnEnable() {
  if (!firstEnable_) return;
  firstEnable_ = false;
  // At once: the start screen opens on the skin in use, without a slide across the others.
  if (engine::SnapScrollView* view = mScrollview.Get())
    view->GoToPanel(PanelInUse(), true);
}

void GameBeginScrollView::OnParentOpen() {
  engine::SnapScrollView* view = mScrollview.Get();
  int inUse = PanelInUse();
  if (view && !firstEnable_ && view->CurrentPanel() != inUse) view->GoToPanel(inUse, true);
}

int GameBeginScrollView::SelectedPanel() const {
  engine::SnapScrollView* view = mScrollview.Get();
  return view ? view->CurrentPanel() : 0;
}

// The index passed in is ignored; the view's current panel decides. With three heroes, panel 0
// hides the previous arrow and panel 2 the next one, as 2 + 1 < 3 fails.
void GameBeginScrollView::OnItemSelecet(int) {
  int p = SelectedPanel();
  for (size_t i = 0; i < mItems.size(); ++i)
    if (GameBeginScrollViewItem* cell = mItems[i].Get()) cell->OnItemSelecet(static_cast<int>(i) == p);
  // An arrow says there is another hero that way: none before the first or after the last.
  if (engine::Button* prev = ui_PrevBtn.Get()) prev->GetGameObject().SetActive(p > 0);
  if (engine::Button* next = ui_NextBtn.Get()) next->GetGameObject().SetActive(p + 1 < static_cast<int>(mItems.size()));
  if (p < 0 || p >= static_cast<int>(mItems.size())) return;
  // Only the start screen's browsing shows a skin on the hero: a selection raised as the screen
  // closes for a run (a snap still under way) must not change the hero of that run.
  GameManager* gm = GameManager::TryInstance();
  if (gm && gm->CurrentState() == GameState::None)
    if (PlayerCtrl* player = gm->CurrentPlayer())
      if (GameBeginScrollViewItem* cell = mItems[static_cast<size_t>(p)].Get())
        if (auto key = HeroInfoBean::SkinKeyOf(cell->mData.id)) player->ChangeHero(*key);
  RefreshButtons();
}

// mCurHero is a copy of the row, while mCurAdInfo points at the player's record of that skin. An
// unlocked skin shows as in use or usable, by comparing its id with the chosen skin; a locked one
// gets the button for its unlockType: 1 coins, 2 ads, 3 gift.
void GameBeginScrollView::RefreshButtons() {
  const auto& rows = HeroInfoManager::Instance().GetAllConfig();
  int p = SelectedPanel();
  if (p < 0 || p >= static_cast<int>(rows.size())) {
    // No hero rows: nothing to use or unlock.
    mCurAdInfo = nullptr;
    ShowOnly(nullptr);
    return;
  }
  mCurHero = rows[static_cast<size_t>(p)];
  auto& user = UserInfoManager::Instance();
  UserSkinAdInfo* info = nullptr;
  auto key = HeroInfoBean::SkinKeyOf(mCurHero.id);
  if (!key || !user.TryGetSkinAdInfo(*key, info)) {
    mCurAdInfo = nullptr;
    return;
  }
  mCurAdInfo = info;
  if (info->isUnlock) {
    if (info->id == user.GetSkinId())
      ShowInUse();
    else
      ShowCanUse();
  } else {
    switch (mCurHero.unlockType) {
      case 1: ShowCoinUnlock(); break;
      case 2: ShowAdUnlock(); break;
      case 3: ShowGiftUnlock(); break;
      default: break;
    }
  }
  if (engine::Text* notice = ui_Notice.Get()) notice->SetText(mCurHero.unlockType != 0 ? mCurHero.Des : kFreeNotice);
}

// Null hides every button of the group, since missing buttons are skipped before the comparison.
void GameBeginScrollView::ShowOnly(engine::Button* shown) {
  for (engine::Button* b : {ui_UseBtn.Get(), ui_UseEdBtn.Get(), ui_WatchAdBtn.Get(), ui_CoinBtn.Get(), ui_GiftBtn.Get()})
    if (b) b->GetGameObject().SetActive(b == shown);
}

void GameBeginScrollView::ShowInUse() { ShowOnly(ui_UseEdBtn.Get()); }
void GameBeginScrollView::ShowCanUse() { ShowOnly(ui_UseBtn.Get()); }
void GameBeginScrollView::ShowGiftUnlock() { ShowOnly(ui_GiftBtn.Get()); }

void GameBeginScrollView::ShowCoinUnlock() {
  ShowOnly(ui_CoinBtn.Get());
  if (engine::Text* t = ui_CoinText.Get()) t->SetText(NumberExt::ToUnitString(mCurHero.UnlockCount, 1));
}

void GameBeginScrollView::ShowAdUnlock() {
  ShowOnly(ui_WatchAdBtn.Get());
  if (engine::Text* t = ui_WatchAdText.Get())
    t->SetText(ProgressText(mCurAdInfo ? mCurAdInfo->value : 0, mCurHero.UnlockCount));
}

// The value is a float; Number writes 2 as "2", where std::to_string would give "2.000000".
std::string GameBeginScrollView::ProgressText(float value, int count) {
  return UIFormat::Fill(kProgressFormat, {UIFormat::Number(value), std::to_string(count)});
}

void GameBeginScrollView::OnClick(engine::Button& button) {
  auto& user = UserInfoManager::Instance();
  if (&button == ui_UseBtn.Get()) {
    if (auto key = HeroInfoBean::SkinKeyOf(mCurHero.id)) user._data.skinId = *key;
    // The refresh finds the skin's id equal to skinId and so swaps the use button for the in-use
    // one.
    RefreshButtons();
  } else if (&button == ui_CoinBtn.Get()) {
    if (!HeroInfoBean::SkinKeyOf(mCurHero.id)) return;  // nothing to buy: no coins taken
    // The view may be gone when the answer comes, so the callback holds a Ref and not the bare
    // pointer.
    engine::Ref<GameBeginScrollView> self(this);
    user.CostMoney(mCurHero.UnlockCount, [self](bool ok) {
      if (GameBeginScrollView* v = self.Get()) v->OnBuyResult(ok);
    });
  } else if (&button == ui_PrevBtn.Get() || &button == ui_NextBtn.Get()) {
    if (engine::SnapScrollView* view = mScrollview.Get()) {
      if (&button == ui_PrevBtn.Get())
        view->PreviousPanel();
      else
        view->NextPanel();
    }
  } else if (&button == ui_GiftBtn.Get()) {
    UIManager::Instance().OpenUI(UIType::GameNextDay);
  } else if (&button == ui_WatchAdBtn.Get()) {
    if (!mCurAdInfo) return;
    // The id is kept because RefreshButtons sets mCurAdInfo anew and may leave it null.
    int key = mCurAdInfo->id;
    user.AddSkinAdValue(mCurHero, 1);
    RefreshButtons();
    mCurAdInfo = user.GetSkinAdInfo(key);
    // The grey look and lock of the cell follow at once when the last view unlocks it.
    for (auto& ref : mItems)
      if (GameBeginScrollViewItem* cell = ref.Get()) cell->RefreshLock();
  }
}

// A refused payment only shows a toast. Otherwise the skin is unlocked and chosen before
// RefreshButtons, which reads both and so shows it as in use at once.
void GameBeginScrollView::OnBuyResult(bool ok) {
  if (!ok) {
    UIManager::Instance().ShowToast(UserInfoManager::kNotEnoughMoneyText, glm::vec3(0, 300, 0), nullptr);
    return;
  }
  auto& user = UserInfoManager::Instance();
  auto skin = HeroInfoBean::SkinKeyOf(mCurHero.id);
  if (!skin) return;
  int key = *skin;
  user.UnlockSkin(key);
  user._data.skinId = key;
  mCurAdInfo = user.GetSkinAdInfo(key);
  RefreshButtons();
  for (auto& ref : mItems)
    if (GameBeginScrollViewItem* cell = ref.Get()) cell->RefreshLock();
}

// Goes to the panel already current, without the at-once flag that OnEnable and OnParentOpen pass.
void GameBeginScrollView::ReselectPanel() {
  if (engine::SnapScrollView* view = mScrollview.Get()) view->GoToPanel(view->CurrentPanel());
}

}  // namespace game
