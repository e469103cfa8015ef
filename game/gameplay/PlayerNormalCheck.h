#pragma once
// The player's contact sensor: reports enemies and obstacles it touches.
#include "engine/assets/ComponentRegistry.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class PlayerNormalCheck : public BaseComponent {
  ENGINE_COMPONENT(PlayerNormalCheck)

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
