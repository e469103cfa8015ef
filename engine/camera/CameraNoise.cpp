#include "engine/camera/CameraNoise.h"

#include <cmath>
#include <cstdint>

namespace engine {

ENGINE_REGISTER_COMPONENT(CameraNoise);

void CameraNoise::Fields(FieldVisitor& v) {
  v("amplitudeGain", amplitudeGain);
  v("frequencyGain", frequencyGain);
  v("positionAmplitude", positionAmplitude);
  v("rotationAmplitude", rotationAmplitude);
  v("frequency", frequency);
  v("seed", seed);
}

namespace {
// A stable hash to a phase in [0, 2pi): the pattern must not depend on the engine's random
// stream, or a shake would change the game's later draws.
float Phase(uint32_t seed, uint32_t channel, uint32_t octave) {
  uint32_t h = seed * 0x9E3779B9u ^ (channel * 0x85EBCA6Bu) ^ (octave * 0xC2B2AE35u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h % 100000u) / 100000.0f * 6.2831853f;
}
}  // namespace

float CameraNoise::Sample(int channel) const {
  // Three sines at unrelated rates read as irregular motion and stay smooth.
  static constexpr float kRates[3] = {1.0f, 2.17f, 4.63f};
  static constexpr float kWeights[3] = {0.57f, 0.29f, 0.14f};
  float sum = 0;
  double t = time_ * frequency * 6.283185307179586;
  for (int o = 0; o < 3; ++o)
    sum += kWeights[o] * std::sin(static_cast<float>(std::fmod(t * kRates[o], 6.283185307179586 * 1000.0)) +
                                  Phase(static_cast<uint32_t>(seed), channel, o));
  return sum;
}

glm::vec3 CameraNoise::PositionOffset() const {
  return amplitudeGain * positionAmplitude * glm::vec3(Sample(0), Sample(1), Sample(2));
}

glm::quat CameraNoise::RotationOffset() const {
  glm::vec3 euler = amplitudeGain * rotationAmplitude * glm::vec3(Sample(3), Sample(4), Sample(5));
  return glm::quat(glm::radians(euler));
}

}  // namespace engine
