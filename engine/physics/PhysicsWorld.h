#pragma once
// The physics of the loaded scenes: colliders, rigid bodies, trigger overlaps and queries.
//
// Each fixed step (after FixedUpdate):
//   1. sync     every group's root is read; groups that were told of a move, a reparenting or
//               a destruction inside them are checked again (ColliderGroups)
//   2. bodies   while any dynamic body exists, Bullet steps the solid shapes near one and
//               dynamic bodies are written back to their transforms (SolidSolver; Bullet's
//               world is made with the first)
//   3. overlaps trigger overlaps are found, swept over the step, so fast small triggers do not
//               pass through each other (TriggerSweep)
//   4. calls    OnTriggerExit, then OnTriggerEnter, on every behaviour of both objects (and of
//               the rigidbody's object when that is another one); a callback may create,
//               disable or destroy anything (TriggerDelivery)
//
// Colliders form groups that move as one: one per dynamic rigidbody, and for the others one per
// scene root and per child of one that holds children (a road chunk, the player), from which any object
// that code moves further down is split off as a group of its own. Pairs that start inside a
// group are never reported: like two static colliders, colliders that move together do not
// meet. A pair that overlapped before its colliders came into one group (a coin parented
// under the magnet that took it) stays overlapping while it does, with no exit.
//
// Motion is swept: a trigger crossed within one step is met, however fast. A transform put
// somewhere with Transform::Teleport is not swept along the way.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/physics/ColliderGroups.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/ShapeTests.h"
#include "engine/physics/TriggerDelivery.h"
#include "engine/physics/TriggerSweep.h"

namespace engine {

class Collider;
class Rigidbody;
class SolidSolver;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
};

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Reads the layer collision matrix from the project settings in the assets folder.
  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnFixedStep(float dt) override;
  // Groups that Starts made (a level just built) are readied before the frame goes on: their
  // world pose, bounds and layer masks worked out and their place in the sweep order found
  // while what was built is still at hand, so the first step after does only a step's work.
  void OnStartsRun() override;

  LayerCollisionMatrix& Matrix() { return matrix_; }
  void IgnoreLayerCollision(int a, int b, bool ignore = true) { matrix_.SetIgnore(a, b, ignore); }
  bool GetIgnoreLayerCollision(int a, int b) const { return !matrix_.Collides(a, b); }
  glm::vec3 Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g) { gravity_ = g; }

  // Queries see transforms as they are now. `layerMask` has bit n for layer n.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
               uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  // Every collider the ray hits, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                     bool hitTriggers = true);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = true);

  size_t ColliderCount() const { return groups_.ColliderCount(); }
  size_t GroupCount() const { return groups_.LiveCount(); }
  // Collider pairs overlapping after the last step.
  size_t OverlapCount() const { return delivery_.Overlaps().size(); }
  // Whether Bullet's world was made: not before some body turned dynamic.
  bool HasSolver() const { return solver_ != nullptr; }
  // The groups as the solver reads them, and the step it is in.
  ColliderGroups& Groups() { return groups_; }
  uint64_t StepCount() const { return step_; }
  // With false, every step takes the general way: no sliding group is synced by its shortcut
  // and the trigger sweep walks every group. The results are the same, only slower: for tests,
  // and for telling whether a fault lies in a shortcut.
  void SetShortcuts(bool on) {
    groups_.shortcuts = on;
    sweep_.shortcuts = on;
  }

  // Called by the components.
  void Register(Collider& c) { groups_.Register(c); }
  void Unregister(Collider& c);
  void OnColliderChanged(Collider& c) { groups_.OnColliderChanged(c); }
  void RegisterBody(Rigidbody& rb) { groups_.RegisterBody(rb); }
  void UnregisterBody(Rigidbody& rb) { groups_.UnregisterBody(rb); }
  void OnBodyModeChanged(Rigidbody& rb) { groups_.OnBodyModeChanged(rb); }

 private:
  void ForEachQueryCandidate(const std::function<bool(const physics::Aabb&)>& groupTest, uint32_t layerMask,
                             bool hitTriggers,
                             const std::function<void(Collider&, const physics::WorldShape&)>& fn);

  LayerCollisionMatrix matrix_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint64_t step_ = 0;
  ColliderGroups groups_{matrix_};
  TriggerSweep sweep_{groups_, matrix_};
  TriggerDelivery delivery_;
  std::vector<uint64_t> pairs_;
  std::unique_ptr<SolidSolver> solver_;  // made when the first body turns dynamic
};

}  // namespace engine
