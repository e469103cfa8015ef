/*
 * Evaluates keyframe tracks at a given time and keeps the latest answer in the clip. Prepare turns
 * neighbouring rotation keys into arcs, which Sample uses to slerp without another acos.
 * SampleTracks runs Sample over the tracks, and SampleTracksToWrite builds on that result by
 * normalising the rotations. Both return references to mutable buffers in the clip, so a call with
 * another time or pass overwrites what an earlier caller still holds.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Bits.h"

namespace engine {

glm::vec4 EulerKeyToQuat(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return {q.x, q.y, q.z, q.w};
}

void AnimationTrack::Prepare() {
  arcs.clear();
  if (property != TrackProperty::Rotation || values.size() < 2) return;
  // n keys give n - 1 arcs, arcs[k] joining keys k and k + 1. Sample checks that count and falls
  // back to glm::slerp when it does not hold.
  for (size_t k = 0; k + 1 < values.size(); ++k) {
    float cosine = glm::dot(values[k], values[k + 1]);
    // q and -q are the same rotation, so a negative dot means the negated second key is the nearer
    // one.
    float sign = cosine < 0 ? -1.0f : 1.0f;
    cosine = std::abs(cosine);
    // Where glm's slerp mixes straight, so do we.
    if (cosine > 1.0f - glm::epsilon<float>()) {
      arcs.push_back({0.0f, sign});
    } else {
      float angle = std::acos(cosine);
      arcs.push_back({angle, sign / std::sin(angle)});
    }
  }
}

glm::vec4 AnimationTrack::Sample(float time) const {
  if (times.empty()) return {};
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  // The first key after `time`: clips have a handful of keys, so a walk beats a binary search.
  constexpr size_t kWalkedKeys = 16;
  // The checks above leave `time` between the first and last key, so the walk stops at the last
  // key at the latest. Of keys sharing a time the later one wins: with times 0, 1, 1, 2 and time
  // 1, hi is 3 and lo is 2.
  size_t hi = 1;
  if (times.size() <= kWalkedKeys) {
    while (times[hi] <= time) ++hi;
  } else {
    hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  }
  size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float t = span > 0 ? (time - times[lo]) / span : 1.0f;
  if (property == TrackProperty::Rotation && arcs.size() + 1 == values.size()) {
    const glm::vec2 arc = arcs[lo];
    const glm::vec4 b = arc.y < 0 ? -values[hi] : values[hi];
    if (arc.x == 0.0f) return glm::mix(values[lo], b, t);
    // Keys 90 degrees apart have an arc of 0.785; at t = 0.5 each key weighs sin(0.393) * 1.414 =
    // 0.541.
    return (std::sin((1.0f - t) * arc.x) * values[lo] + std::sin(t * arc.x) * b) * std::abs(arc.y);
  }
  if (property == TrackProperty::Rotation) {
    glm::quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
    glm::quat b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
    glm::quat q = glm::slerp(a, b, t);
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(values[lo], values[hi], t);
}

const std::vector<glm::vec4>& AnimationClip::SampleTracksToWrite(float time, uint64_t pass) const {
  uint32_t bits;
  std::memcpy(&bits, &time, sizeof bits);
  // Pass 0 never matches, so it samples afresh each time.
  if (pass != 0 && pass == toWritePass && bits == toWriteTime && toWrite.size() == tracks.size()) return toWrite;
  const std::vector<glm::vec4>& raw = SampleTracks(time, pass);
  toWrite.resize(tracks.size());
  for (size_t k = 0; k < tracks.size(); ++k) {
    if (tracks[k].property != TrackProperty::Rotation) {
      toWrite[k] = raw[k];
      continue;
    }
    const glm::quat q = UnitRotation(raw[k]);
    toWrite[k] = {q.x, q.y, q.z, q.w};
  }
  toWritePass = pass;
  toWriteTime = bits;
  return toWrite;
}

uint64_t AnimationClip::NewPass() {
  static uint64_t passes = 0;
  return ++passes;
}

const std::vector<glm::vec4>& AnimationClip::SampleTracks(float time, uint64_t pass) const {
  const uint32_t bits = BitsAs<uint32_t>(time);
  if (pass != 0 && pass == sampledPass && bits == sampledTime && sampled.size() == tracks.size()) return sampled;
  sampled.resize(tracks.size());
  for (size_t k = 0; k < tracks.size(); ++k) sampled[k] = tracks[k].Sample(time);
  sampledPass = pass;
  sampledTime = bits;
  return sampled;
}

}  // namespace engine
