#pragma once
// The solid half of the physics: Bullet rigid bodies for every rigidbody and for each group of
// solid colliders, stepped only while some body is dynamic (nothing else needs a solver).
// Triggers never enter Bullet; PhysicsWorld finds their overlaps itself. The one part of the
// engine built with Bullet's headers (SolidSolver.h).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SolidSolver.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class Transform;

class BulletScene final : public SolidSolver {
 public:
  explicit BulletScene(PhysicsWorld& world);
  ~BulletScene() override;
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void Step(float dt) override;
  void Release(int32_t group) override;

 private:
  // The world axes of a written-back body's parent, turned round for turning world poses into
  // local ones. They hold while the parent's axes do: a sliding chunk only moves them.
  struct Frame {
    const Transform* parent = nullptr;
    uint64_t axesVersion = 0;
    glm::mat3 inverseLinear{1.0f};
    glm::quat inverseRotation{1, 0, 0, 0};
    bool unturned = true;  // and unscaled: world and local directions are the same
  };
  struct Object {
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btRigidBody> body;
    glm::mat4 pushed{1.0f};
    bool inWorld = false;  // resting solids nothing dynamic is near are kept out of Bullet
    // (body, shapes and compound are made only when something comes near)
    // What a flying body keeps of its speeds per step, for the drags and step they were worked out for.
    float keptFor[3] = {-1, -1, -1};
    float linearKeep = 1, angularKeep = 1;
    Frame frame;
  };
  // The group's object, made (with no Bullet body yet) on first use.
  Object& ObjectOf(int32_t group) {
    int32_t b = groups_.At(group).bullet;
    return b >= 0 ? *objects_[static_cast<size_t>(b)] : MakeObject(group);
  }
  Object& MakeObject(int32_t group);
  void Gather();
  void DropBody(Group& g, Object& o);
  void Rebuild(int32_t group);
  // Looked at for every flying body each step: the frame that still holds is found inline.
  const Frame& FrameOf(Object& o, const Transform* parent) {
    if (parent && o.frame.parent == parent && o.frame.axesVersion == parent->AxesVersion()) return o.frame;
    return NewFrameOf(o, parent);
  }
  const Frame& NewFrameOf(Object& o, const Transform* parent);
  void FlyAlone(int32_t group, Object& o, float dt);
  void WriteBack(int32_t group, Object& o, const glm::vec3& position, const glm::quat& rotation);

  PhysicsWorld& world_;
  ColliderGroups& groups_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<int32_t> free_;
  std::vector<int32_t> held_;   // groups that hold an object, in the order of the table
  std::vector<int32_t> visit_;  // the groups a step looks at
};

}  // namespace engine
