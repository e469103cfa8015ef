#pragma once
// Scene-wide look: ambient light, distance fog and the sky. One per scene; without one the defaults apply.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class RenderSettings : public Behaviour {
  ENGINE_COMPONENT(RenderSettings)
 public:

  void Fields(FieldVisitor& v) override {
    v("ambientColor", ambientColor);
    v("fog", fog);
    v("fogColor", fogColor);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
    v("skyTopColor", skyTopColor);
    v("skyHorizonColor", skyHorizonColor);
  }

  Color ambientColor{0.45f, 0.5f, 0.58f, 1};
  bool fog = true;
  Color fogColor{0.55f, 0.78f, 0.96f, 1};
  float fogStart = 20;
  float fogEnd = 60;
  // The sky a camera with "Skybox" clear flags shows: a gradient from the horizon up.
  Color skyTopColor{0.36f, 0.62f, 0.95f, 1};
  Color skyHorizonColor{0.75f, 0.88f, 0.98f, 1};

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
