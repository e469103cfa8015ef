/*
 * Keeps the run paused under the PausePanel owner between OnEnable and OnDisable, and routes the
 * panel's buttons to the game manager or to SoundSwitches. Button looks are redrawn on enabling
 * and after each flip, because the sound manager holds the real state.
 */
#include "game/ui/screens/Gaming/GamePausePanel.h"

#include "game/flow/GameManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/Settings/SoundSwitches.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GamePausePanel);

void GamePausePanel::Fields(engine::FieldVisitor& v) {
  v("mOnSprite", mOnSprite);
  v("mOffSprite", mOffSprite);
  v("mOnColor", mOnColor);
  v("mOffColor", mOffColor);
}

void GamePausePanel::OnEnable() {
  if (GameManager* game = GameManager::TryInstance()) game->HoldPause(PauseOwner::PausePanel);
  RefreshSwitches();
}

void GamePausePanel::OnDisable() {
  if (GameManager* game = GameManager::TryInstance()) game->ReleasePause(PauseOwner::PausePanel);
}

// OnDisable gives back just PausePanel, so the pause button's and focus loss's holds are released
// here too; otherwise they would outlive the run being left.
void GamePausePanel::ReleaseHolds() {
  GameManager& game = GameManager::Instance();
  game.ReleasePause(PauseOwner::PausePanel);
  game.ReleasePause(PauseOwner::PauseButton);
  game.ReleasePause(PauseOwner::FocusLoss);
}

void GamePausePanel::OnClick(engine::Button& button) {
  if (&button == ui_Restart.Get()) {
    GameManager::Instance().RetryRun();
  } else if (&button == ui_Home.Get()) {
    ReleaseHolds();
    // The same level again from its start screen; None closes the HUD.
    GameManager::Instance().SetGameState(GameState::None, false);
  } else if (SoundSwitches::Flip(button, {ui_Music.Get(), ui_Sound.Get(), ui_Vibrate.Get()})) {
    // Flip changes only the stored setting, so the buttons need redrawing.
    RefreshSwitches();
  }
}

void GamePausePanel::RefreshSwitches() {
  SoundSwitches::Show({ui_Music.Get(), ui_Sound.Get(), ui_Vibrate.Get()}, {mOnSprite, mOffSprite, mOnColor, mOffColor});
}

}  // namespace game
