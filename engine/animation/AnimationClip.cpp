#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {

glm::vec4 EulerKeyToQuat(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return {q.x, q.y, q.z, q.w};
}

glm::vec4 AnimationTrack::Sample(float time) const {
  if (times.empty()) return {};
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float t = span > 0 ? (time - times[lo]) / span : 1.0f;
  if (property == TrackProperty::Rotation) {
    glm::quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
    glm::quat b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
    glm::quat q = glm::slerp(a, b, t);
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(values[lo], values[hi], t);
}

}  // namespace engine
