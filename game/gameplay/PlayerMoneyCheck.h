#pragma once
// A sphere sensor on the hero: the coin sensor (coins fly when it touches them) or the prop
// sensor. Both pick up props; the radius depends on the hero.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/physics/SphereCollider.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class PlayerMoneyCheck : public BaseComponent {
  ENGINE_COMPONENT(PlayerMoneyCheck)

 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SphereCollider> mCollider;
  float mDefaultRange = 10;
  bool mIsProp = false;

  void ResetRange();
  void SetRangeRate(float rate);

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  float HeroFactor() const;
};

}  // namespace game
