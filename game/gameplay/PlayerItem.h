#pragma once
// The root of a hero model: its animator and its two pickup sensors.
#include "engine/animation/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class PlayerMoneyCheck;

class PlayerItem : public BaseComponent {
  ENGINE_COMPONENT(PlayerItem)

 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Animator> mAnimator;
  engine::Ref<PlayerMoneyCheck> mPropCheck;
  engine::Ref<PlayerMoneyCheck> mMoneyCheck;

 protected:
  void Awake() override;
};

}  // namespace game
