#pragma once
// Lifts a particle renderer's sorting order above the screen it sits in.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class ParticleExtension : public BaseComponent {
  ENGINE_COMPONENT(ParticleExtension)

 public:
  void Fields(engine::FieldVisitor& v) override { v("mAddLayer", mAddLayer); }

  int mAddLayer = 0;  // relative layer

  void ApplySortingOrder(int baseOrder);
};

}  // namespace game
