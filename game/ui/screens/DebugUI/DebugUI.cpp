/*
 * Toggles the developer panel on Escape and adds typed amounts to the player's money. Show and
 * Hide keep three things in step: the panel's own hold on the pause, the fade of ui_Bg, and
 * shown_. OnClick tells the buttons apart by address and passes the money button on to AddMoney,
 * which parses the field and refuses a sum the record cannot hold.
 */
#include "game/ui/screens/DebugUI/DebugUI.h"

#include <charconv>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UITweens.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/framework/UIFormat.h"
#include "game/ui/framework/UIManager.h"

namespace game {

void DebugUI::Awake() {
  UIBase::Awake();
  // Hide has no shown_ test, unlike Show, so this first call still switches off ui_Bg although
  // shown_ is already false.
  Hide();
}

void DebugUI::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (shown_)
    Hide();
  else
    Show();
}

void DebugUI::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  if (engine::Slider* s = ui_Slider.Get()) {
    if (engine::Text* t = ui_Begin.Get()) t->SetText(UIFormat::Fill(kRangeFormat, UIFormat::Number(s->MinValue())));
    if (engine::Text* t = ui_End.Get()) t->SetText(UIFormat::Fill(kRangeFormat, UIFormat::Number(s->MaxValue())));
  }
}

void DebugUI::Show() {
  if (shown_) return;
  GameManager::Instance().HoldPause(PauseOwner::DebugPanel);
  // A fade-out still under way would end by switching off the panel just shown.
  fade_.Kill();
  if (engine::CanvasGroup* bg = ui_Bg.Get()) {
    bg->GetGameObject().SetActive(true);
    fade_ = engine::TweenAlpha(*bg, 1, kFadeSeconds).SetUnscaled();
  }
  shown_ = true;
}

void DebugUI::Hide() {
  // Gives back only its own hold: a pause it found (the revive offer, the HUD's) stays.
  GameManager::Instance().ReleasePause(PauseOwner::DebugPanel);
  fade_.Kill();
  if (engine::CanvasGroup* bg = ui_Bg.Get()) {
    // The object may be gone when the fade ends, so the callback holds a Ref and tests it.
    engine::Ref<engine::GameObject> object(&bg->GetGameObject());
    fade_ = engine::TweenAlpha(*bg, 0, kFadeSeconds).SetUnscaled().OnComplete([object] {
      if (engine::GameObject* go = object.Get()) go->SetActive(false);
    });
  }
  shown_ = false;
}

// from_chars takes no leading '+' and stops at the first character it cannot read: " +250 " gives
// 250, while "12a" ends early and gives none, as does a number beyond 64 bits.
std::optional<int64_t> DebugUI::ParseInt64(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void DebugUI::AddMoney() {
  engine::InputField* field = ui_MoneyText.Get();
  if (!field) return;
  std::optional<int64_t> amount = ParseInt64(field->GetText());
  if (!amount) return;
  UserInfoManager& user = UserInfoManager::Instance();
  // The test below avoids the sum, which could itself overflow: with money 10 below the maximum,
  // an amount of 20 compares money with the maximum less 20 and is refused.
  int64_t money = user.GetMoney();
  // Refused rather than wrapped: a wrapped balance would turn a rich record into a debt.
  bool overflow = *amount > 0 ? money > std::numeric_limits<int64_t>::max() - *amount
                              : money < std::numeric_limits<int64_t>::min() - *amount;
  if (overflow) {
    UIManager::Instance().ShowToast(kOverflowText);
    return;
  }
  user.AddMoney(*amount);
}

void DebugUI::OnClick(engine::Button& button) {
  if (&button == ui_AddMoneyBtn.Get()) {
    AddMoney();
  } else if (&button == ui_AddDiamondBtn.Get()) {
    if (engine::InputField* field = ui_DiamondText.Get()) {
      int32_t diamonds = 0;
      const std::string& s = field->GetText();
      std::from_chars(s.data(), s.data() + s.size(), diamonds);  // parsed, no diamonds exist yet
    }
  }
}

ENGINE_REGISTER_COMPONENT(DebugUI);

}  // namespace game
