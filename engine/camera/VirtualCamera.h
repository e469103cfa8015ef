#pragma once
// A camera placement that a CameraBrain can take: it follows a target at an offset, turns to
// look at another, with damping, and carries a lens. The live virtual camera of the highest
// priority drives the real camera; among equals the one enabled last wins. A CameraNoise on
// the same object shakes its output.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class CameraNoise;

enum class FollowSpace { World, Target };  // offset in world axes, or in the target's own axes

struct CameraState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
};

class VirtualCamera : public Behaviour {
  ENGINE_COMPONENT(VirtualCamera)
 public:
  void Fields(FieldVisitor& v) override;

  int32_t priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
  FollowSpace followSpace = FollowSpace::World;
  glm::vec3 followDamping{1.0f, 1.0f, 1.0f};  // seconds to settle per world axis; 0 is rigid
  float lookAtDamping = 0.0f;                 // seconds to settle the aim; 0 is rigid
  float fieldOfView = 60.0f;
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  void Follow(Transform* target) { follow = target; }
  void LookAt(Transform* target) { lookAt = target; }
  int32_t Priority() const { return priority; }
  void SetPriority(int32_t p) { priority = p; }
  bool IsLive() const { return IsActiveAndEnabled(); }

  // The noise component on the same object, or nullptr.
  CameraNoise* Noise() const;

  // Moves the rig toward its targets (writing its own transform) and advances its noise.
  void UpdateRig(float dt);
  // Rig pose and lens, without noise.
  CameraState RawState() const;
  // What the real camera should show now: the rig pose with noise applied.
  CameraState State() const;
  // Drops damping history, so the next update lands on the targets at once.
  void Snap() { hasHistory_ = false; }

  uint64_t ActivationOrder() const { return activationOrder_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t activationOrder_ = 0;
  bool hasHistory_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FollowSpace, "World", "Target");
