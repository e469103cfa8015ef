#pragma once
// The scene's sun: a directional light shining along its transform's forward axis.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class Light : public Behaviour {
  ENGINE_COMPONENT(Light)
 public:

  void Fields(FieldVisitor& v) override {
    v("color", color);
    v("intensity", intensity);
  }

  Color color{1.0f, 0.97f, 0.92f, 1};
  float intensity = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
