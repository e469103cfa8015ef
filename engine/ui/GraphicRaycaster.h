#pragma once
// Marks a canvas (and the canvases inside it) as one that pointer events can hit. Enabling one
// brings up the event system.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class GraphicRaycaster : public Behaviour {
  ENGINE_COMPONENT(GraphicRaycaster)
 public:
  void Fields(FieldVisitor& v) override { v("ignoreReversedGraphics", ignoreReversedGraphics); }
  bool ignoreReversedGraphics = true;

 protected:
  void OnEnable() override;
};

}  // namespace engine
