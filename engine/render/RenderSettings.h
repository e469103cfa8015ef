#pragma once
// Scene-wide look: ambient light and distance fog. One per scene; without one the defaults apply.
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
  }

  Color ambientColor{0.45f, 0.5f, 0.58f, 1};
  bool fog = true;
  Color fogColor{0.55f, 0.78f, 0.96f, 1};
  float fogStart = 20;
  float fogEnd = 60;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
