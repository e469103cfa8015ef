#pragma once
// Keyframe tracks on named child transforms. A track animates one property of one transform,
// found by a path of names below the animator ("Body/ArmL"); an empty path is the animator's
// own transform. Rotation keys are written as Euler degrees and blended as quaternions.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class TrackProperty { Position, Rotation, Scale };

struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::vector<float> times;        // ascending
  std::vector<glm::vec4> values;   // xyz for position and scale; a quaternion (x, y, z, w) for rotation
  // Per pair of neighbouring rotation keys, what slerp needs of them that does not change with
  // time: the angle between them (0: so close they are mixed straight) and 1 / sin of it, with
  // its sign saying the second key is taken negated (the short way). Filled by Prepare().
  std::vector<glm::vec2> arcs;

  // Works out `arcs` once the keys are in; a track without them samples all the same, slower.
  void Prepare();
  // Value at `time` (clamped to the first and last key).
  glm::vec4 Sample(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  std::vector<AnimationTrack> tracks;

  // Every track at `time`, one value per track, exactly as Sample gives them. Within one pass
  // of the animators (`pass`, from NewPass) the last answer is kept, so animators playing the
  // clip in step (enemies that began together, a row of props) sample it once between them.
  const std::vector<glm::vec4>& SampleTracks(float time, uint64_t pass) const;
  // As SampleTracks, with each rotation as the unit quaternion a transform is given (x, y, z, w):
  // in step, the animators share the normalising too.
  const std::vector<glm::vec4>& SampleTracksToWrite(float time, uint64_t pass) const;
  // A pass number no pass has had before (never 0).
  static uint64_t NewPass();

  // SampleTracks' last answer and what it was asked (the time's bits: -0 and NaN are times of
  // their own). Tracks are not edited during a pass, so the pass alone says it is current.
  mutable std::vector<glm::vec4> sampled;
  mutable uint64_t sampledPass = 0;
  mutable uint32_t sampledTime = 0;
  mutable std::vector<glm::vec4> toWrite;  // SampleTracksToWrite's, for the same pass and time
  mutable uint64_t toWritePass = 0;
  mutable uint32_t toWriteTime = 0;
};

// A rotation key or sample (x, y, z, w) as the unit quaternion a transform takes.
inline glm::quat UnitRotation(const glm::vec4& v) { return glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); }

// Euler degrees applied Z, then X, then Y (the transform's convention) as (x, y, z, w).
glm::vec4 EulerKeyToQuat(const glm::vec3& degrees);

}  // namespace engine
