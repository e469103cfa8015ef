#pragma once
// Clips everything below it to its rectangle, for drawing and for pointer hits.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

class RectMask : public Behaviour {
  ENGINE_COMPONENT(RectMask)
 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
