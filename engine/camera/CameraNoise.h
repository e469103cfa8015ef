#pragma once
// Hand-held style shake for a virtual camera: smooth pseudo-random offsets of position (in the
// camera's own axes) and rotation, scaled by the amplitude gain and sped up by the frequency
// gain. Shaking a camera is raising the amplitude gain; 0 keeps it still.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class CameraNoise : public Behaviour {
  ENGINE_COMPONENT(CameraNoise)
 public:
  void Fields(FieldVisitor& v) override;

  float amplitudeGain = 1.0f;
  float frequencyGain = 1.0f;
  glm::vec3 positionAmplitude{0.1f, 0.1f, 0.0f};  // world units at gain 1
  glm::vec3 rotationAmplitude{1.0f, 1.0f, 0.5f};  // degrees at gain 1 (pitch, yaw, roll)
  float frequency = 1.0f;                          // base cycles per second at gain 1
  int32_t seed = 0;                                // picks the pattern; same seed, same shake

  // Advances the noise clock; called by the camera system for the live virtual cameras.
  void Advance(float dt) { time_ += dt * frequencyGain; }
  // Offsets at the current noise time.
  glm::vec3 PositionOffset() const;
  glm::quat RotationOffset() const;
  double NoiseTime() const { return time_; }

 private:
  float Sample(int channel) const;  // in [-1, 1], smooth in time
  double time_ = 0;
};

}  // namespace engine
