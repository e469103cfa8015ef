/*
 * Moves a camera rig by changing its own transform, then reports the result as a CameraState.
 * UpdateRig places the rig first, aims it from the new place and last advances the noise clock.
 * State adds the shake to a copy only, so noise never feeds back into the next frame's damping.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraNoise.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VirtualCamera);

void VirtualCamera::Fields(FieldVisitor& v) {
  v("priority", priority);
  v("follow", follow);
  v("lookAt", lookAt);
  v("followOffset", followOffset);
  v("followSpace", followSpace);
  v("followDamping", followDamping);
  v("lookAtDamping", lookAtDamping);
  v("fieldOfView", fieldOfView);
  v("orthographicSize", orthographicSize);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
}

void VirtualCamera::OnEnable() {
  // A rig enabled again jumps to its targets instead of gliding in from where it was left.
  hasHistory_ = false;
  activationOrder_ = Engine::Current().System<CameraSystem>().AddVirtualCamera(this);
}

void VirtualCamera::OnDisable() {
  if (auto* s = Engine::Current().FindSystem<CameraSystem>()) s->RemoveVirtualCamera(this);
}

CameraNoise* VirtualCamera::Noise() const { return GetComponent<CameraNoise>(); }

namespace {
// Share of the remaining distance covered this frame: `damping` seconds settle ~99%.
float Approach(float damping, float dt) {
  if (damping <= 0.0f) return 1.0f;
  // Exponential decay, so the result does not depend on the frame rate. With damping 1 and dt 1/60
  // a frame covers about 7.4%; after 60 such frames exp(-4.6), about 1%, is left.
  return 1.0f - std::exp(-4.6f * dt / damping);
}
}  // namespace

void VirtualCamera::UpdateRig(float dt) {
  Transform& self = GetTransform();
  bool damp = hasHistory_ && dt > 0;
  if (Transform* target = follow.Get()) {
    // In Target space the offset turns with the target: (0, 0, -10) behind a target yawed 90
    // degrees becomes (-10, 0, 0). Damping below still works per world axis.
    glm::vec3 offset = followSpace == FollowSpace::Target ? target->Rotation() * followOffset : followOffset;
    glm::vec3 desired = target->Position() + offset;
    glm::vec3 current = self.Position();
    glm::vec3 next = desired;
    if (damp)
      for (int i = 0; i < 3; ++i) next[i] = current[i] + (desired[i] - current[i]) * Approach(followDamping[i], dt);
    self.SetPosition(next);
  }
  if (Transform* target = lookAt.Get()) {
    glm::vec3 dir = target->Position() - self.Position();
    // Closer than 0.00001 units there is no usable direction to normalize, so the rotation stays
    // as it is.
    if (glm::dot(dir, dir) > 1e-10f) {
      dir = glm::normalize(dir);
      // Within about 2.6 degrees of vertical, world up is nearly parallel to the view direction
      // and gives no stable roll, so Z serves as up.
      glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      glm::quat desired = glm::quatLookAtLH(dir, up);
      self.SetRotation(damp ? glm::slerp(self.Rotation(), desired, Approach(lookAtDamping, dt)) : desired);
    }
  }
  if (CameraNoise* noise = Noise(); noise && noise->IsActiveAndEnabled()) noise->Advance(dt);
  hasHistory_ = true;
}

CameraState VirtualCamera::RawState() const {
  const Transform& t = GetTransform();
  CameraState s;
  s.position = t.Position();
  s.rotation = t.Rotation();
  s.fieldOfView = fieldOfView;
  s.orthographicSize = orthographicSize;
  s.nearClipPlane = nearClipPlane;
  s.farClipPlane = farClipPlane;
  return s;
}

CameraState VirtualCamera::State() const {
  CameraState s = RawState();
  if (CameraNoise* noise = Noise(); noise && noise->IsActiveAndEnabled() && noise->amplitudeGain != 0.0f) {
    // Uses the rotation before the shake is mixed in, so the offset follows the rig's own axes.
    s.position += s.rotation * noise->PositionOffset();
    s.rotation = glm::normalize(s.rotation * noise->RotationOffset());
  }
  return s;
}

}  // namespace engine
