#pragma once
// Phases of the game. Entered only through GameManager::SetGameState.
#include "engine/core/Fields.h"

namespace game {

enum class GameState : int {
  None = 0,
  Main = 1,
  Gameing = 2,
  GameSuccess = 3,
  GameSuccessEnd = 4,
  GameEnd = 5,
  GameFailure = 6,
  GameFailureEnd = 7,
  GameRevive = 8,
};

}  // namespace game

ENGINE_ENUM_NAMES(game::GameState, "None", "Main", "Gameing", "GameSuccess", "GameSuccessEnd", "GameEnd",
                  "GameFailure", "GameFailureEnd", "GameRevive");
