#pragma once
// The sample's road: its child chunks slide toward the camera and, once behind it, move to the
// far end again, so a handful of chunks make an endless road.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class SampleRoad : public engine::Behaviour {
  ENGINE_COMPONENT(SampleRoad)

  void Fields(engine::FieldVisitor& v) override {
    v("speed", speed);
    v("chunkLength", chunkLength);
    v("recycleZ", recycleZ);
  }

  float speed = 8;          // units per second toward -Z
  float chunkLength = 10;   // distance between chunk origins
  float recycleZ = -16;     // a chunk whose origin passes this goes to the far end

 protected:
  void Update() override;
};
