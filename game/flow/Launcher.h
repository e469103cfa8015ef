#pragma once
// The start-up scene's one component: brings the managers to life in their order, waits for the
// player record and the two tables a level needs, opens the always-present overlays and hands
// over to the game flow.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Routine.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class Launcher : public BaseComponent {
  ENGINE_COMPONENT(Launcher)

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine CheckAllAssetsLoad();
  bool mStarted = false;
};

}  // namespace game
