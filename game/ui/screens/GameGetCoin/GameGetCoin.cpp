#include "game/ui/screens/GameGetCoin/GameGetCoin.h"

#include <cmath>
#include <limits>

#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/NumberExt.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameCoinFly/GameCoinFly.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameGetCoin);

int GameGetCoin::CoinCount(int count, float rate, float coinAddCount) {
  float amount = (rate * coinAddCount + 1) * static_cast<float>(count);
  // A tuning or record value that overflows the amount pays nothing rather than a wrapped sum.
  if (!std::isfinite(amount) || amount <= 0) return 0;
  if (amount >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(amount);
}

void GameGetCoin::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  const GameConfigBean& config = GameManager::Instance().GameConfig();
  mCoinCount = CoinCount(config.mWatchAdGetCoinCount, config.mWatchAdGetCoinRate,
                         UserInfoManager::Instance()._data.coinAddCount);
  if (engine::Text* notice = ui_Notice.Get())
    notice->SetText(kNoticePrefix + NumberExt::ToUnitString(mCoinCount, 1) + kNoticeSuffix);
}

void GameGetCoin::OnClick(engine::Button& button) {
  if (&button == ui_WatchAdBtn.Get()) {
    GameCoinFly* fly = UIManager::Instance().mUICoinFly.Get();
    engine::Image* icon = ui_Icon.Get();
    if (!fly) {
      // Without the overlay the coins are still paid.
      UserInfoManager::Instance().AddMoney(mCoinCount);
      return;
    }
    // The flight starts at the icon wherever it sits inside the popup.
    glm::vec2 from(0);
    if (icon) from = glm::vec2(engine::RectTransform::LocalPointOf(fly->GetTransform(), icon->GetTransform()));
    fly->FlyCoins(from, mCoinCount);
  } else if (&button == ui_Close.Get()) {
    CloseWithAnim();
  }
}

}  // namespace game
