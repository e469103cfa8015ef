/*
 * Holds the data PlayerCtrl::OnGetProp reads on pickup; the prop does nothing by itself.
 */
#pragma once
// A prop (power-up) on the road.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"
#include "game/gameplay/PropType.h"

namespace game {

class LevelPrpoBase : public BaseComponent {
  ENGINE_COMPONENT(LevelPrpoBase)

 public:
  void Fields(engine::FieldVisitor& v) override {
    v("mPropTime", mPropTime);
    v("mPropType", mPropType);
    v("mValue", mValue);
  }

  int mPropTime = 5;
  PropType mPropType = PropType::Enegy;
  // Its meaning follows the type: energy gained, coin range rate or share of speed.
  float mValue = 0.5f;
};

}  // namespace game
