#pragma once
// Turns its object steadily (the sample's coins).
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class SampleSpinner : public engine::Behaviour {
  ENGINE_COMPONENT(SampleSpinner)

  void Fields(engine::FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }

  glm::vec3 degreesPerSecond{0, 180, 0};  // around the world axes

 protected:
  void Update() override;
};
