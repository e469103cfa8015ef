// The Transform shortcuts of Tween.h: each tween targets the transform it moves.
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

using Kind = TweenBuilder::Kind;

// New returns the tween's state by reference and fills the handle h, which goes to the caller.
// `axes` is a bit mask: 1 for x, 2 for y, 4 for z.
Tween Make(Kind kind, Transform& tr, const glm::vec4& to, unsigned char axes, float duration) {
  Tween h;
  auto& t = TweenBuilder::New(kind, duration, &tr, h);
  t.more->to = to;
  t.axes = axes;
  return h;
}

// Sets waypoints in place of an end value and leaves the axis mask as New made it.
Tween MakePath(Kind kind, Transform& tr, std::vector<glm::vec3> waypoints, float duration, PathType type) {
  Tween h;
  auto& t = TweenBuilder::New(kind, duration, &tr, h);
  t.pathType = type;
  t.more->path = std::move(waypoints);
  return h;
}

// Stores x, y, z, w in that order, while glm::quat's component constructor takes w first; code
// turning the vector back must name the components.
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

// The mask 7 is 1 + 2 + 4, so x, y and z all move.
Tween TweenPosition(Transform& tr, const glm::vec3& to, float duration) {
  return Make(Kind::Position, tr, glm::vec4(to, 0), 7, duration);
}
// Mask 1 selects x; the zeros for y and z are filler, not targets.
Tween TweenPositionX(Transform& tr, float to, float duration) {
  return Make(Kind::Position, tr, glm::vec4(to, 0, 0, 0), 1, duration);
}
// Here the value sits in the second component, matching mask 2. Value and mask have to be changed
// together.
Tween TweenPositionY(Transform& tr, float to, float duration) {
  return Make(Kind::Position, tr, glm::vec4(0, to, 0, 0), 2, duration);
}
// Mask 4 goes with the third component.
Tween TweenPositionZ(Transform& tr, float to, float duration) {
  return Make(Kind::Position, tr, glm::vec4(0, 0, to, 0), 4, duration);
}
Tween TweenLocalPosition(Transform& tr, const glm::vec3& to, float duration) {
  return Make(Kind::LocalPosition, tr, glm::vec4(to, 0), 7, duration);
}
Tween TweenLocalPositionX(Transform& tr, float to, float duration) {
  return Make(Kind::LocalPosition, tr, glm::vec4(to, 0, 0, 0), 1, duration);
}
Tween TweenLocalPositionY(Transform& tr, float to, float duration) {
  return Make(Kind::LocalPosition, tr, glm::vec4(0, to, 0, 0), 2, duration);
}
Tween TweenLocalPositionZ(Transform& tr, float to, float duration) {
  return Make(Kind::LocalPosition, tr, glm::vec4(0, 0, to, 0), 4, duration);
}
Tween TweenScale(Transform& tr, const glm::vec3& to, float duration) {
  return Make(Kind::Scale, tr, glm::vec4(to, 0), 7, duration);
}
// Copies the one factor to three axes, so it ends at equal scales even when the start was uneven.
Tween TweenScale(Transform& tr, float uniform, float duration) {
  return Make(Kind::Scale, tr, glm::vec4(uniform, uniform, uniform, 0), 7, duration);
}
// The target uses all four components, so 7 is not a bit per quaternion component here.
Tween TweenRotation(Transform& tr, const glm::quat& to, float duration) {
  return Make(Kind::Rotation, tr, FromQuat(to), 7, duration);
}
Tween TweenLocalRotation(Transform& tr, const glm::quat& to, float duration) {
  return Make(Kind::LocalRotation, tr, FromQuat(to), 7, duration);
}
// The angles are passed on as given, without being turned into a quaternion.
Tween TweenLocalEulerAngles(Transform& tr, const glm::vec3& to, float duration) {
  return Make(Kind::LocalEuler, tr, glm::vec4(to, 0), 7, duration);
}
// Waypoints are taken by value and moved along, so a caller that moves its vector in avoids
// copying the points.
Tween TweenPath(Transform& tr, std::vector<glm::vec3> waypoints, float duration, PathType type) {
  return MakePath(Kind::Path, tr, std::move(waypoints), duration, type);
}
Tween TweenLocalPath(Transform& tr, std::vector<glm::vec3> waypoints, float duration, PathType type) {
  return MakePath(Kind::LocalPath, tr, std::move(waypoints), duration, type);
}

}  // namespace engine
