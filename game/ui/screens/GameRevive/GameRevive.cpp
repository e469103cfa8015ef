/*
 * Pauses the game and offers a revive for a limited time. A tween counts the configured seconds
 * down to 0 and redraws the number and the fill on each step. If it completes, the run goes to the
 * failure state; a press on ui_Revive stops it and revives the player. Both ways close the popup.
 */
#include "game/ui/screens/GameRevive/GameRevive.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/ui/framework/UIFormat.h"

namespace game {

float GameRevive::CountDownTime() { return GameManager::Instance().GameConfig().ReviveCountDownTime; }

void GameRevive::OnOpen(UIType type, const std::any& arg) {
  UIBase::OnOpen(type, arg);
  GameManager& game = GameManager::Instance();
  if (LevelBase* level = game.mCurrentLevel.Get()) level->isShowRevive = true;
  game.PauseGame();
  InitCountDown();
}

void GameRevive::InitCountDown() {
  if (engine::Text* t = ui_CountDownText.Get()) t->SetText(UIFormat::Fill(kCountFormat, UIFormat::Number(CountDownTime())));
  StartCountDown();
}

void GameRevive::StartCountDown() {
  float total = CountDownTime();
  if (engine::Text* t = ui_CountDownText.Get()) t->SetText(UIFormat::Fill(kCountFormat, UIFormat::Number(total)));
  if (engine::Image* fill = ui_CountDownFill.Get()) fill->SetFillAmount(1);
  mCountDownTween.Kill();
  // The callbacks reach the popup through a Ref, so one that fires after the popup is gone finds
  // null and does nothing.
  engine::Ref<GameRevive> self(this);
  // Running from total to 0 in total seconds makes the tween's value the seconds left. It uses
  // unscaled time because OnOpen has paused the game.
  mCountDownTween = engine::TweenFloat(total, 0, total,
                                       [self](float v) {
                                         if (GameRevive* r = self.Get()) r->OnCountDownStep(v);
                                       },
                                       this)
                        .SetEase(engine::Ease::Linear)
                        .SetUnscaled()
                        .SetDelay(kStartDelay)
                        .OnComplete([self] {
                          if (GameRevive* r = self.Get()) r->OnCountDownEnd();
                        });
}

// With a total of 5, a value of 4.3 shows 5 with the fill at 0.86, and 0.4 shows 1. The number
// never reaches 0: the last step, at 0, still reads 1.
void GameRevive::OnCountDownStep(float v) {
  float total = CountDownTime();
  // The first step lands on the full time itself: it still reads as the full time, not one more.
  int shown = std::min(static_cast<int>(std::trunc(v)) + 1, static_cast<int>(std::ceil(total)));
  if (engine::Text* t = ui_CountDownText.Get()) t->SetText(UIFormat::Fill(kCountFormat, std::to_string(shown)));
  if (engine::Image* fill = ui_CountDownFill.Get()) fill->SetFillAmount(total > 0 ? v / total : 0);
}

void GameRevive::OnCountDownEnd() {
  GameManager& game = GameManager::Instance();
  // The failure state is set while the game is still paused, so play does not resume as if the run
  // were going on.
  game.SetGameState(GameState::GameFailure, true);
  game.ResumeGame();
  CloseWithAnim();
}

void GameRevive::OnClick(engine::Button& button) {
  if (&button != ui_Revive.Get()) return;
  // Paused before the revive, so the countdown cannot complete and fail the run that is being
  // revived.
  mCountDownTween.Pause();
  // Locked so that a second press cannot revive again during these calls, and released at the end
  // so that the button is not left disabled.
  button.SetInteractable(false);
  GameManager::Instance().RevivePlayer();
  CloseWithAnim();
  mCountDownTween.Kill();
  button.SetInteractable(true);
}

ENGINE_REGISTER_COMPONENT(GameRevive);

}  // namespace game
