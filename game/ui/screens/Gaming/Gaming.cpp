/*
 * Polls the current run every frame and copies its state to the HUD, touching most widgets just
 * when a value differs from the one last shown. OnOpen sets the remembered values to -1, which
 * makes the next Update redraw them and keeps first readings from counting as a loss or a pickup.
 * The animation clocks also use a negative value for idle and advance on unscaled time, so they do
 * not depend on the time scale. Clicks on pause and resume merely change holds in GameManager; the
 * pause panel follows at the next Update through IsHeld and ShowHeld.
 */
#include "game/ui/screens/Gaming/Gaming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/AutoLinkUtil.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/UIFormat.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameCoinFly/GameCoinFly.h"

namespace game {

void Gaming::Awake() {
  UIBase::Awake();
  pausePanel_ = AutoLinkUtil::FindChild<engine::GameObject>(GetGameObject(), kPausePanelName, true);
  if (engine::AnimatedWidget* full = mEnegyFull.Get()) full->Hide();
  // Hearts are looked up by number until a name is missing, so a gap ends the list: Heart0, Heart1
  // and Heart3 give two hearts. hearts_ and heartColours_ grow together and share their indices.
  if (engine::GameObject* lives = ui_Lives.Get())
    for (int i = 0;; ++i) {
      auto* heart = AutoLinkUtil::FindChild<engine::Image>(*lives, "Heart" + std::to_string(i), true);
      if (!heart) break;
      hearts_.emplace_back(heart);
      heartColours_.push_back(heart->color);
    }
  // Must be read before the first pop moves the text, as ShowCoins places each pop relative to
  // this point.
  if (engine::Text* pop = ui_CoinPop.Get()) popHome_ = engine::RectTransform::Of(pop->GetGameObject()).AnchoredPosition();
  // shownHeld_ starts at -1, so this first call passes the early return and really hides the
  // panel.
  ShowHeld(false);
}

void Gaming::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  if (engine::Text* step = ui_Step.Get()) step->SetText(UIFormat::Level(UserInfoManager::Instance().GetLevel()));
  // A new run: everything counted afresh.
  shownLives_ = shownCoins_ = lostHeart_ = -1;
  // Cleared so that a longer row of hearts from an earlier run does not carry over.
  mostLives_ = 0;
  // Stops animations still going from the last run and makes ShowProgress measure its starting
  // distance again.
  popClock_ = lossClock_ = startDistance_ = calloutClock_ = -1;
  popAmount_ = 0;
  if (engine::Text* pop = ui_CoinPop.Get()) pop->GetGameObject().SetActive(false);
  if (engine::GameObject* callout = ui_Callout.Get()) callout->SetActive(false);
  if (engine::GameObject* hud = ui_Hud.Get()) hud->SetActive(true);
  if (engine::Image* progress = ui_Progress.Get()) progress->SetFillAmount(0);
}

// Restores the panel and the balance directly instead of leaving it to a later Update.
void Gaming::OnClose() {
  UIBase::OnClose();
  ShowHeld(false);
  ShowBalance(true);
}

void Gaming::ShowBalance(bool shown) {
  // The balance gives its place to the run's own count while the run goes.
  UIManager* ui = UIManager::TryInstance();
  GameCoinFly* fly = ui ? ui->mUICoinFly.Get() : nullptr;
  engine::Button* area = fly ? fly->ui_DiamondArea.Get() : nullptr;
  if (area && area->GetGameObject().ActiveSelf() != shown) area->GetGameObject().SetActive(shown);
}

// PausePanel is left out on purpose: the panel takes that hold once shown, so counting it could
// let the panel keep itself open.
bool Gaming::IsHeld() {
  GameManager* game = GameManager::TryInstance();
  return game && (game->IsPauseHeldBy(PauseOwner::PauseButton) || game->IsPauseHeldBy(PauseOwner::FocusLoss));
}

void Gaming::ShowHeld(bool held) {
  // Compared as an int because -1 stands for nothing applied yet, besides 0 and 1.
  if (shownHeld_ == static_cast<int>(held)) return;
  shownHeld_ = held;
  if (engine::GameObject* panel = pausePanel_.Get()) panel->SetActive(held);
  if (engine::Button* pause = ui_PauseBtn.Get()) pause->SetInteractable(!held);
}

void Gaming::Update() {
  ShowHeld(IsHeld());
  GameManager* game = GameManager::TryInstance();
  LevelBase* level = game ? game->mCurrentLevel.Get() : nullptr;
  PlayerCtrl* player = level ? level->mPlayer.Get() : nullptr;
  // Done before the player check, so the balance also comes back when there is no level or player.
  ShowBalance(!game || game->CurrentState() != GameState::Gameing);
  if (!player) return;
  ShowFinish(game->CurrentState(), *player);
  ShowLives(*player);
  ShowCoins(level->mCurrentCoin);
  ShowProgress(*level, *player);
  bool rush = player->mIsOnRush;
  if (engine::AnimatedWidget* full = mEnegyFull.Get()) {
    if (rush && !full->IsShown()) full->Show();
    if (!rush && full->IsShown()) full->Hide();
  }
  engine::Image* fill = ui_EnegyFill.Get();
  if (!fill) return;
  const engine::AssetRef<engine::Sprite>& wanted = rush ? mRushSprite : mNormalSprite;
  // An unassigned sprite leaves the current one in place.
  if (wanted.Get() && fill->GetSprite() != wanted.Get()) fill->SetSprite(wanted);
  float max = static_cast<float>(player->mMaxEnergy);
  // Energy 30 of 120 fills 0.25; a maximum of zero or less shows an empty bar instead of dividing
  // by it.
  fill->SetFillAmount(max > 0 ? std::clamp(player->mCurrentEnergy / max, 0.0f, 1.0f) : 0.0f);
}

int Gaming::ShownHearts() const {
  int n = 0;
  for (const auto& h : hearts_)
    if (const engine::Image* heart = h.Get(); heart && heart->GetGameObject().ActiveSelf()) ++n;
  return n;
}

// Exact colour comparison works because ShowLives assigns kLostHeart itself. A heart blinking in
// its own colour during the loss animation still counts as full.
int Gaming::FullHearts() const {
  int n = 0;
  for (const auto& h : hearts_)
    if (const engine::Image* heart = h.Get(); heart && heart->GetGameObject().ActiveSelf() && !(heart->color == kLostHeart))
      ++n;
  return n;
}

void Gaming::ShowLives(const PlayerCtrl& player) {
  const float dt = engine::Time::UnscaledDeltaTime();
  const int lives = std::max(0, player.mLifeCount);
  if (lives != shownLives_) {
    // The heart just lost swells and fades to grey; a revive gives hearts back at once.
    if (shownLives_ > lives) {
      // Going from 3 lives to 2 animates index 2. A drop from 3 to 1 animates only index 1, while
      // index 2 turns grey at once in the loop below.
      lostHeart_ = lives;
      lossClock_ = 0;
    }
    shownLives_ = lives;
    // As many hearts as the run has had lives, so those lost stay in view.
    mostLives_ = std::max({mostLives_, lives, player.HeroInfo().life_count});
    // With five heart objects and at most three lives seen, Heart0 to Heart2 are active and the
    // other two hidden.
    const int slots = std::min(static_cast<int>(hearts_.size()), mostLives_);
    for (int i = 0; i < static_cast<int>(hearts_.size()); ++i) {
      engine::Image* heart = hearts_[static_cast<size_t>(i)].Get();
      if (!heart) continue;
      heart->GetGameObject().SetActive(i < slots);
      heart->color = i < lives ? heartColours_[static_cast<size_t>(i)] : kLostHeart;
      // Undoes the swelling of an animation cut short by this change.
      heart->GetTransform().SetLocalScale(glm::vec3(1));
    }
  }
  if (lossClock_ < 0 || lostHeart_ < 0 || lostHeart_ >= static_cast<int>(hearts_.size())) return;
  engine::Image* heart = hearts_[static_cast<size_t>(lostHeart_)].Get();
  lossClock_ += dt;
  // The scale follows half a sine wave: 1 at the start, 1.8 at u = 0.5 and back to 1 at the end.
  const float u = std::min(lossClock_ / kPopSeconds, 1.0f);
  if (heart) {
    heart->GetTransform().SetLocalScale(glm::vec3(1 + 0.8f * std::sin(u * 3.14159265f)));
    // Blinks between full and lost while it swells, then stays lost.
    const bool lit = u < 1 && static_cast<int>(u * 8) % 2 == 0;
    heart->color = lit ? heartColours_[static_cast<size_t>(lostHeart_)] : kLostHeart;
  }
  if (u >= 1) lossClock_ = -1;
}

void Gaming::ShowCoins(float coins) {
  // Fractions are cut off, so 4.9 coins show as 4 and cause no pop until the total reaches 5.
  const int count = static_cast<int>(coins);
  if (count != shownCoins_) {
    // The first reading after OnOpen only sets the count. Later, going from 5 to 6 pops "+1", and
    // reaching 8 before that pop ends turns it into "+3" and restarts its clock.
    if (shownCoins_ >= 0 && count > shownCoins_) {
      // Pickups close together add up on one pop.
      popAmount_ = popClock_ >= 0 ? popAmount_ + (count - shownCoins_) : count - shownCoins_;
      popClock_ = 0;
      if (engine::Text* pop = ui_CoinPop.Get()) {
        pop->SetText("+" + std::to_string(popAmount_));
        pop->GetGameObject().SetActive(true);
      }
    }
    shownCoins_ = count;
    if (engine::Text* run = ui_RunCoin.Get()) run->SetText(std::to_string(count));
  }
  if (popClock_ < 0) return;
  popClock_ += engine::Time::UnscaledDeltaTime();
  const float u = std::min(popClock_ / kPopSeconds, 1.0f);
  if (engine::Text* pop = ui_CoinPop.Get()) {
    // The text climbs 60 units while its alpha falls slowly at first: halfway it is 30 up with
    // alpha 0.75.
    engine::RectTransform::Of(pop->GetGameObject()).SetAnchoredPosition(popHome_ + glm::vec2(0, 60 * u));
    pop->SetAlpha(1 - u * u);
    if (u >= 1) pop->GetGameObject().SetActive(false);
  }
  // Ends the pop even without a text widget, so the next pickup starts a new sum.
  if (u >= 1) popClock_ = -1;
}

void Gaming::ShowProgress(const LevelBase& level, const PlayerCtrl& player) {
  engine::Image* bar = ui_Progress.Get();
  const LevelEndCheck* end = level.mEndCheck.Get();
  if (!bar || !end) return;
  // The road slides the finish toward the hero: the share of the first distance it has come.
  const float distance = glm::length(end->GetTransform().Position() - player.GetTransform().Position());
  GameManager& game = GameManager::Instance();
  // The reference distance is taken on the first frame of actual play, and until then the bar is
  // left alone. The small minimum prevents a division by zero when the hero already stands at the
  // finish.
  if (startDistance_ < 0) {
    if (game.CurrentState() != GameState::Gameing) return;
    startDistance_ = std::max(distance, 1e-3f);
  }
  // Starting 40 away and now at 10 gives 0.75. Once measured, any state other than Gameing shows a
  // full bar, and moving further away than the start is clamped to 0.
  const float done = game.CurrentState() == GameState::Gameing ? 1 - distance / startDistance_ : 1;
  bar->SetFillAmount(std::clamp(done, 0.0f, 1.0f));
}

void Gaming::ShowFinish(GameState state, PlayerCtrl& player) {
  // From the finish on to the next level the HUD makes way: for the finish, then the result.
  const bool finishing =
      state == GameState::GameSuccess || state == GameState::GameSuccessEnd || state == GameState::GameEnd;
  // Equality means the HUD is in the wrong state: visible while finishing, or hidden while not.
  if (engine::GameObject* hud = ui_Hud.Get(); hud && hud->ActiveSelf() == finishing) hud->SetActive(!finishing);
  engine::GameObject* callout = ui_Callout.Get();
  if (!callout) return;
  if (state != GameState::GameSuccess) {
    if (callout->ActiveSelf()) callout->SetActive(false);
    return;
  }
  // Waits until the player has an end index, which may come some frames into GameSuccess. The
  // clock stays at zero or above until OnOpen, so the callout starts once per run.
  if (calloutClock_ < 0 && player.HasEndIndex()) {
    calloutClock_ = 0;
    if (engine::Text* t = ui_CalloutText.Get()) t->SetText(UIFormat::Multiplier(player.GetEndIndex()) + "!");
    callout->SetActive(true);
  }
  if (calloutClock_ < 0) return;
  // Bursts in past its size and settles.
  calloutClock_ += engine::Time::UnscaledDeltaTime();
  const float u = std::min(calloutClock_ / 0.35f, 1.0f);
  // Scale begins at 0.3, peaks near 1.71 at u = 2/3 and is exactly 1 once u reaches 1, after 0.35
  // seconds.
  const float scale = u < 1 ? 0.3f + 1.0f * std::sin(u * 3.14159265f * 0.75f) / std::sin(3.14159265f * 0.75f) : 1;
  callout->GetTransform().SetLocalScale(glm::vec3(std::max(scale, 0.3f)));
}

void Gaming::OnClick(engine::Button& button) {
  if (&button == ui_BeginBtn.Get()) {
    GameManager& game = GameManager::Instance();
    game.ReleasePause(PauseOwner::PauseButton);
    game.ReleasePause(PauseOwner::FocusLoss);
    // Released here as well, so the panel's own hold does not last until the next Update hides the
    // panel.
    game.ReleasePause(PauseOwner::PausePanel);
  } else if (&button == ui_PauseBtn.Get()) {
    GameManager::Instance().HoldPause(PauseOwner::PauseButton);
  } else if (&button == ui_Notice.Get()) {
    // The callback captures nothing of the HUD, so it does not depend on this screen still being
    // open when the icon arrives.
    AddressableManager::LoadAsset<engine::Sprite>(AddressPathConfig::uiSpritePath + kNoticeIcon,
                                                  [](std::shared_ptr<engine::Sprite> icon) {
                                                    UIManager::Instance().ShowToast(kNoticeText, {0, 0, 0}, icon);
                                                  });
  } else if (&button == ui_Retry.Get()) {
    GameManager::Instance().RetryRun();
  }
}

ENGINE_REGISTER_COMPONENT(Gaming);

}  // namespace game
