/*
 * Shows what a run earned and pays it on a button press. RefreshResult stores the coins, rate and
 * end index in shown_, and OnClick works out the amount from that copy with one of three formulas
 * before Pay passes it to the coin overlay. Two flags hold back repeats: paid_ covers this opening
 * of the screen, and mRunPaid on the level covers the run.
 */
#include "game/ui/screens/GameEnd/GameEnd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/UIFormat.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameCoinFly/GameCoinFly.h"

namespace game {

// Casting NaN or a float outside the 32-bit range is undefined in C++, so those values are
// answered before the cast. As a float 2147483647 rounds up to 2^31, which is why the upper test
// is >=.
int32_t GameEnd::Trunc(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The full product is truncated once: coin 7, rate 1.5 and n 2 give 7 x 1.5 x 3 = 31.5, paid as
// 31.
int64_t GameEnd::SuccessPay(float coin, float rate, int n) { return Trunc(coin * rate * static_cast<float>(n + 1)); }

// Truncated before the multiplication, which is done in whole numbers (64 bits: it cannot wrap).
int64_t GameEnd::FailurePay(float coin, float rate, int n) {
  // With coin 7, rate 1.5 and n 2 this gives 10 x 3 = 30, one less than SuccessPay, because the
  // half coin is dropped before it is multiplied.
  return static_cast<int64_t>(Trunc(coin * rate)) * (static_cast<int64_t>(n) + 1);
}

int64_t GameEnd::DoublePay(float coin, float rate, int n) {
  // Doubled before truncation, so coin 7, rate 1.5 and n 2 pay 63, not twice 31. The result still
  // stops at the 32-bit limit.
  return Trunc((coin + coin) * rate * static_cast<float>(n + 1));
}

// With no level the coins stay 0, and OnClick then changes the state without paying. A negative
// end index counts as 0, which makes the multiplier n + 1 equal to 1.
GameEnd::Terms GameEnd::CurrentTerms() {
  Terms t;
  t.rate = UserInfoManager::Instance()._data.coinAddCount;
  GameManager* game = GameManager::TryInstance();
  if (LevelBase* level = game ? game->mCurrentLevel.Get() : nullptr) {
    t.coin = level->mCurrentCoin;
    if (PlayerCtrl* player = game->CurrentPlayer()) t.n = std::max(0, player->GetEndIndex());
  }
  return t;
}

void GameEnd::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  mIsSuccess = ArgBool(arg, false);
  // Opens the buttons for this showing; a run already paid is still held back by the level's
  // mRunPaid.
  paid_ = false;
  RefreshResult();
}

void GameEnd::RefreshResult() {
  if (engine::GameObject* g = ui_Success.Get()) g->SetActive(mIsSuccess);
  if (engine::GameObject* g = ui_Failure.Get()) g->SetActive(!mIsSuccess);
  shown_ = CurrentTerms();
  const Terms& t = shown_;
  // The success amount is what the screen shows, on the failure screen too.
  const int64_t shown = SuccessPay(t.coin, t.rate, t.n);
  if (engine::Text* money = ui_Money.Get()) money->SetText(UIFormat::Fill(kMoneyFormat, std::to_string(shown)));
  if (engine::GameObject* pill = ui_RatePill.Get()) pill->SetActive(mIsSuccess);
  if (engine::Text* rate = ui_Rate.Get()) rate->SetText(UIFormat::Multiplier(t.n));
  engine::Log::Info("ui", "result ", mIsSuccess ? "success" : "failure", " shows ", shown);
  if (engine::Image* center = ui_Center.Get())
    AddressableManager::LoadSprite(center, AddressPathConfig::uiSpritePath + (mIsSuccess ? kSuccessPicture : kFailurePicture));
}

void GameEnd::Pay(int64_t amount) {
  GameCoinFly* fly = UIManager::Instance().mUICoinFly.Get();
  if (!fly) return;
  const int64_t before = UserInfoManager::Instance().GetMoney();
  glm::vec2 from(0.0f);
  if (engine::Text* money = ui_Money.Get()) from = glm::vec2(money->GetTransform().LocalPosition());
  fly->FlyCoins(from, amount);
  engine::Log::Info("ui", "result paid ", amount, ": money ", before, " -> ", UserInfoManager::Instance().GetMoney());
}

void GameEnd::OnClick(engine::Button& button) {
  bool success = &button == ui_SuccessBtn.Get();
  bool failure = &button == ui_FailureBtn.Get();
  bool twice = &button == ui_DoubleBtn.Get();
  if (!success && !failure && !twice) return;
  if (paid_) return;
  paid_ = true;
  GameManager& game = GameManager::Instance();
  LevelBase* level = game.mCurrentLevel.Get();
  // Copied before SetGameState, so nothing the state change does to the level or the screen alters
  // the amount. Setting coin to 0 below touches this copy alone and skips Pay, while the flow
  // still moves on.
  Terms t = shown_;
  if (level) {
    if (level->mRunPaid) t.coin = 0;  // this run was paid by an earlier result
    level->mRunPaid = true;
  }
  if (success) {
    game.SetGameState(GameState::GameEnd, true);
    if (t.coin != 0) Pay(SuccessPay(t.coin, t.rate, t.n));
  } else if (failure) {
    // Set ahead of the state change, so that code run by SetGameState already sees the retry.
    game.isRetry = true;
    game.SetGameState(GameState::GameFailureEnd, true);
    if (t.coin != 0) Pay(FailurePay(t.coin, t.rate, t.n));
  } else {
    game.SetGameState(GameState::GameEnd, true);
    if (t.coin != 0) Pay(DoublePay(t.coin, t.rate, t.n));
  }
}

void GameEnd::OnClose() { UIBase::OnClose(); }

ENGINE_REGISTER_COMPONENT(GameEnd);

}  // namespace game
