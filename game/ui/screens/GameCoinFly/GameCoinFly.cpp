/*
 * Pays an amount into the player's record and plays the payment: copies of a coin template fly to
 * the counter while its number counts up. FlyCoins adds the money before any animation, so the
 * payment does not depend on a tween finishing. Apart from that count, the counter is set on the
 * first enable and by the money event.
 */
#include "game/ui/screens/GameCoinFly/GameCoinFly.h"

#include <charconv>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/UGUIUtil.h"

namespace game {

void GameCoinFly::OnEnable() {
  // The connection, the first number and the hiding of the template are done once; later enables
  // leave them as they are.
  if (!firstEnable_) return;
  firstEnable_ = false;
  // A purchase stops a count under way: the count would end on a balance that is gone.
  moneyChanged_ = GameEvent::OnMoneyChange.Connect(this, [this](int64_t money) {
    count_.Kill();
    SetMoneyText(money);
  });
  SetMoneyText(UserInfoManager::Instance().GetMoney());
  if (engine::Image* item = ui_FlyItem.Get()) item->GetGameObject().SetActive(false);
}

void GameCoinFly::SetMoneyText(int64_t value) {
  if (engine::Text* t = ui_MoneyText.Get()) t->SetText(std::to_string(value));
}

int64_t GameCoinFly::DisplayedMoney() const {
  engine::Text* t = ui_MoneyText.Get();
  if (!t) return 0;
  const std::string& s = t->GetText();
  int64_t value = 0;
  // When the text does not start with a number, from_chars leaves value alone and the 0 above is
  // returned.
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

void GameCoinFly::FlyCoins(glm::vec2 from, int64_t amount) {
  glm::vec2 target(0.0f);
  // Converted to this overlay's local space, the one `from` is given in, because the copies are
  // made as its children.
  if (engine::Image* end = ui_FlyEnd.Get()) target = glm::vec2(UGUIUtil::ToLocalPoint(GetTransform(), end->GetTransform()));
  UserInfoManager& user = UserInfoManager::Instance();
  user.AddMoney(amount);
  int64_t endValue = user.GetMoney();
  // Read as 64 bits: a balance past 2^31 must count on from where it stands, not wrap.
  int64_t startValue = DisplayedMoney();

  const GameConfigBean& config = GameManager::Instance().GameConfig();
  const float seconds = config.timeForMoneyFly;
  if (engine::Image* templ = ui_FlyItem.Get()) {
    for (int i = 0; i < config.numberForMoneyFly; ++i) {
      engine::GameObject* copy = engine::AssetLoader::Instantiate(templ->GetGameObject(), &GetTransform());
      if (!copy) break;
      copy->SetActive(true);
      auto& rect = engine::RectTransform::Of(*copy);
      rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rect.SetAnchoredPosition({from.x + static_cast<float>(engine::Random::Range(-100, 100)),
                                from.y + static_cast<float>(engine::Random::Range(-100, 100))});
      engine::Ref<engine::GameObject> ref(copy);
      // Each coin leaves 0.05 s after the one before. With ten coins the last starts at 0.45 s, so
      // it lands 0.45 s after the counter, which starts at once, has finished.
      engine::TweenAnchorPos(rect, target, seconds)
          .SetSnapping()
          .SetDelay(static_cast<float>(i) * 0.05f)
          .OnComplete([ref] {
            if (engine::GameObject* go = ref.Get()) engine::Object::Destroy(go);
          });
    }
  }
  // A payout during an earlier count replaces it and starts from the number on the counter: with
  // 140 showing and a balance of 250, it runs from 140 to 250.
  count_.Kill();
  count_ = engine::TweenInt64(startValue, endValue, seconds, [this](int64_t v) { SetMoneyText(v); }, this);
}

ENGINE_REGISTER_COMPONENT(GameCoinFly);

}  // namespace game
