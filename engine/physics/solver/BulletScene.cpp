#include "engine/physics/solver/BulletScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/FreeSlots.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Child shapes carry their collider's layer, so compound children are filtered by the matrix
// one by one. Bullet's hook is a plain global; it reads the matrix of the world being stepped.
const LayerCollisionMatrix* gSteppingMatrix = nullptr;

bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  if (!gSteppingMatrix) return true;
  int la = a->getUserIndex(), lb = b->getUserIndex();
  if (la < 0 || lb < 0) return true;
  return gSteppingMatrix->Collides(la, lb);
}

struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
  }
};

// Bullet looks for continuous-collision contacts every step, working out each body's next pose
// to see how far it goes: with no body that asked for them (thrown debris does without), that
// is all it would do.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar dt) override {
    bool wanted = m_predictiveManifolds.size() > 0;
    for (int i = 0; !wanted && i < m_nonStaticRigidBodies.size(); ++i)
      wanted = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
    if (wanted) btDiscreteDynamicsWorld::createPredictiveContacts(dt);
  }
};

// Steps a resting solid stays in Bullet after the last dynamic body left its neighbourhood.
constexpr uint64_t kParkAfterSteps = 5;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The rotation of a matrix whose columns may be scaled, as a matrix with unit columns.
glm::mat3 ToBtPoseMatrix(const glm::mat4& m) {
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(r[i]);
    r[i] = len > 1e-12f ? r[i] / len : glm::vec3(i == 0, i == 1, i == 2);
  }
  return r;
}

// Rotation and translation of a matrix whose columns may be scaled.
btTransform ToBtPose(const glm::mat4& m) {
  glm::mat3 r = ToBtPoseMatrix(m);
  btMatrix3x3 basis(r[0].x, r[1].x, r[2].x, r[0].y, r[1].y, r[2].y, r[0].z, r[1].z, r[2].z);
  return btTransform(basis, ToBt(glm::vec3(m[3])));
}

}  // namespace

BulletScene::BulletScene(PhysicsWorld& world) : world_(world), groups_(world.Groups()) {
  // Bullet's pools are written through when made: its default 4096 contact manifolds cost
  // 4 MB of memory before the first contact. Past a pool's end it allocates as it goes.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  filter_ = std::make_unique<LayerFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

std::unique_ptr<SolidSolver> MakeSolidSolver(PhysicsWorld& world) { return std::make_unique<BulletScene>(world); }

BulletScene::~BulletScene() {
  for (auto& o : objects_)
    if (o && o->body) dynamics_->removeRigidBody(o->body.get());
  objects_.clear();
}

void BulletScene::Release(int32_t gi) {
  auto& g = groups_.At(gi);
  if (g.bullet < 0) return;
  auto& o = objects_[static_cast<size_t>(g.bullet)];
  if (o->body && o->inWorld) dynamics_->removeRigidBody(o->body.get());
  if (g.body) g.body->body_ = nullptr;
  o.reset();
  free_.push_back(g.bullet);
  g.bullet = -1;
  if (auto it = std::lower_bound(held_.begin(), held_.end(), gi); it != held_.end() && *it == gi) held_.erase(it);
}

BulletScene::Object& BulletScene::MakeObject(int32_t gi) {
  auto& g = groups_.At(gi);
  g.bullet = ReuseOrGrow(free_, objects_.size(), [&] { objects_.emplace_back(); });
  objects_[static_cast<size_t>(g.bullet)] = std::make_unique<Object>();
  held_.insert(std::lower_bound(held_.begin(), held_.end(), gi), gi);
  return *objects_[static_cast<size_t>(g.bullet)];
}

void BulletScene::DropBody(Group& g, Object& o) {
  if (o.body && o.inWorld) dynamics_->removeRigidBody(o.body.get());
  if (g.body) g.body->body_ = nullptr;
  o.body.reset();
  o.shapes.clear();
  o.compound.reset();
  o.inWorld = false;
}

void BulletScene::Rebuild(int32_t gi) {
  auto& g = groups_.At(gi);
  Object& o = ObjectOf(gi);
  GroupPose pose = groups_.Pose(gi);
  DropBody(g, o);

  // Shapes in the body's unscaled frame: the root's scale is baked into them.
  glm::vec3 rootScale(glm::length(glm::vec3(pose.world[0])), glm::length(glm::vec3(pose.world[1])),
                      glm::length(glm::vec3(pose.world[2])));
  glm::mat4 scaleRoot(1.0f);
  scaleRoot[0][0] = rootScale.x;
  scaleRoot[1][1] = rootScale.y;
  scaleRoot[2][2] = rootScale.z;
  std::vector<btTransform> poses;
  float minExtent = 1e30f;
  bool centred = true;
  for (int32_t mi : g.members) {
    const auto& m = groups_.Member(mi);
    if (m.trigger) continue;
    physics::WorldShape s = physics::PlaceShape(m.collider->Shape(), scaleRoot * m.local);
    std::unique_ptr<btCollisionShape> shape;
    if (s.kind == physics::ShapeKind::Sphere) {
      shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
      minExtent = std::min(minExtent, s.radius);
    } else {
      glm::vec3 half = glm::max(s.half, glm::vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      minExtent = std::min({minExtent, half.x, half.y, half.z});
    }
    shape->setUserIndex(m.layer);
    glm::mat4 child(s.axes);
    child[3] = glm::vec4(s.center, 1.0f);
    btTransform childPose = ToBtPose(child);
    if (childPose.getOrigin().length2() > 1e-12f || childPose.getRotation().getAngle() > 1e-6f) centred = false;
    poses.push_back(childPose);
    o.shapes.push_back(std::move(shape));
  }
  // A body of one shape at its pivot (a thrown piece) is that shape: no compound to walk or keep.
  btCollisionShape* used = o.shapes.empty() ? nullptr : o.shapes[0].get();
  if (o.shapes.size() != 1 || !centred) {
    o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.shapes.size()));
    for (size_t i = 0; i < o.shapes.size(); ++i) o.compound->addChildShape(poses[i], o.shapes[i].get());
    used = o.compound.get();
  }

  Rigidbody* rb = g.body;
  bool dynamic = rb && !rb->isKinematic_;
  float mass = dynamic ? rb->mass_ : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) inertia = ToBt(rb->InertiaTensor());
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, used, inertia);
  info.m_startWorldTransform = ToBtPose(pose.world);
  info.m_friction = 0.6f;
  info.m_restitution = 0.1f;
  o.body = std::make_unique<btRigidBody>(info);
  o.body->setUserIndex(gi);
  if (dynamic) {
    o.body->setActivationState(ACTIVE_TAG);
    // A body that is as hard to turn about every axis (a cube) feels no gyroscopic torque:
    // Bullet's implicit term would add only rounding.
    if (inertia.x() == inertia.y() && inertia.y() == inertia.z())
      o.body->setFlags(o.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // Continuous collision only where asked for: thrown debris does without.
    if (rb->collisionDetectionMode_ == CollisionDetectionMode::Continuous && minExtent < 1e30f) {
      o.body->setCcdMotionThreshold(minExtent * 0.5f);
      o.body->setCcdSweptSphereRadius(minExtent * 0.4f);
    }
  } else {
    o.body->setCollisionFlags(o.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    o.body->setActivationState(DISABLE_DEACTIVATION);
  }
  // Bullet's filter fields are signed ints; the bits are the layer masks.
  int group = static_cast<int>(g.solidLayers);
  int mask = static_cast<int>(g.solidReach);
  if (g.solids == 0) group = mask = 0;
  dynamics_->addRigidBody(o.body.get(), group, mask);
  o.inWorld = true;
  if (dynamic) {
    o.body->setGravity(rb->useGravity_ ? ToBt(world_.Gravity()) : btVector3(0, 0, 0));
    o.body->setLinearVelocity(ToBt(rb->velocity_));
    o.body->setAngularVelocity(ToBt(rb->angularVelocity_));
  }
  o.pushed = pose.world;
  if (rb) rb->body_ = o.body.get();
  g.bulletDirty = false;
}

// The groups to look at this step, in the order of the table: those that hold a Bullet object,
// and those near a body or turned dynamic since the last step. A road of resting solids far
// from every body is not walked.
void BulletScene::Gather() {
  std::vector<int32_t>& fresh = groups_.solverNew;
  // Near marks hold for a few steps: a group marked but wanted by no step yet stays listed.
  std::erase_if(fresh, [&](int32_t gi) {
    const auto& g = groups_.At(gi);
    return !g.live || g.bullet >= 0 || (!g.dynamic && g.nearStep + kParkAfterSteps < world_.StepCount());
  });
  std::sort(fresh.begin(), fresh.end());
  fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  visit_.clear();
  std::set_union(held_.begin(), held_.end(), fresh.begin(), fresh.end(), std::back_inserter(visit_));
}

void BulletScene::Step(float dt) {
  bool any = false;
  Gather();
  for (int32_t gi : visit_) {
    Group& g = groups_.At(gi);
    if (!g.live) continue;
    GroupPose pose = groups_.Pose(gi);
    bool wanted = g.body != nullptr || g.solids > 0;
    if (!wanted) {
      if (g.bullet >= 0) Release(gi);
      continue;
    }
    // Bullet objects are made when something comes near: a road of resting solids and debris
    // flying alone have none.
    bool near = g.solids > 0 && g.nearStep + kParkAfterSteps >= world_.StepCount();
    // A body that flies alone now works from its local pose; any other needs its world one.
    g.flewAlone = g.dynamic && !near;
    if (!g.flewAlone) groups_.ReadWorld(gi);
    Object& o = ObjectOf(gi);
    if (near && (!o.body || g.bulletDirty)) {
      Rebuild(gi);
    } else if (!near && o.body && g.bulletDirty) {
      DropBody(g, o);
    }
    Rigidbody* rb = g.body;
    if (near != o.inWorld) {
      btRigidBody& body = *o.body;  // near: built above
      if (near) {
        btTransform btPose = ToBtPose(pose.world);
        body.setWorldTransform(btPose);
        body.setInterpolationWorldTransform(btPose);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        o.pushed = pose.world;
        dynamics_->addRigidBody(&body, static_cast<int>(g.solidLayers), static_cast<int>(g.solidReach));
        if (g.dynamic) body.activate(true);
      } else {
        dynamics_->removeRigidBody(&body);
      }
      o.inWorld = near;
    }
    if (g.dynamic) {
      rb->velocity_ += rb->pendingForce_ * dt;
      rb->angularVelocity_ += rb->pendingTorque_ * dt;
      rb->pendingForce_ = rb->pendingTorque_ = glm::vec3(0.0f);
      if (!o.inWorld) {
        FlyAlone(gi, o, dt);
        continue;
      }
      btRigidBody& body = *o.body;
      any = true;
      if (rb->wakePending_) body.activate(true);
      rb->wakePending_ = false;
      if (pose.world != o.pushed) {  // placed by code since the last step
        body.setWorldTransform(ToBtPose(pose.world));
        body.setInterpolationWorldTransform(body.getWorldTransform());
      }
      body.setLinearVelocity(ToBt(rb->velocity_));
      body.setAngularVelocity(ToBt(rb->angularVelocity_));
      body.setGravity(rb->useGravity_ ? ToBt(world_.Gravity()) : btVector3(0, 0, 0));
      // Bullet keeps (1 - damping)^t of the speed; drag d should keep e^(-d t).
      body.setDamping(1.0f - std::exp(-std::max(rb->drag_, 0.0f)), 1.0f - std::exp(-std::max(rb->angularDrag_, 0.0f)));
    } else if (!o.inWorld) {
      continue;
    } else if (pose.world != o.pushed) {
      btRigidBody& body = *o.body;
      btTransform btPose = ToBtPose(pose.world);
      body.setWorldTransform(btPose);
      body.setInterpolationWorldTransform(btPose);
      // A moving kinematic shape pushes with the speed it moved at.
      body.setLinearVelocity(ToBt((glm::vec3(pose.world[3]) - glm::vec3(o.pushed[3])) / std::max(dt, 1e-6f)));
      o.pushed = pose.world;
    } else {
      o.body->setLinearVelocity(btVector3(0, 0, 0));
    }
  }
  if (!any) return;  // no dynamic body near anything: nothing for the solver

  gSteppingMatrix = &world_.Matrix();
  dynamics_->stepSimulation(dt, 0);
  gSteppingMatrix = nullptr;

  for (int32_t gi : visit_) {
    Group& g = groups_.At(gi);
    if (!g.live || !g.dynamic || g.bullet < 0) continue;
    GroupPose pose = groups_.Pose(gi);
    Object& o = *objects_[static_cast<size_t>(g.bullet)];
    if (!o.inWorld) continue;
    const btRigidBody& body = *o.body;
    Rigidbody* rb = g.body;
    const btTransform& t = body.getWorldTransform();
    btQuaternion q = t.getRotation();
    WriteBack(gi, o, ToGlm(t.getOrigin()), glm::quat(q.w(), q.x(), q.y(), q.z()));
    rb->velocity_ = ToGlm(body.getLinearVelocity());
    rb->angularVelocity_ = ToGlm(body.getAngularVelocity());
    o.pushed = pose.world;
  }
}

const BulletScene::Frame& BulletScene::NewFrameOf(Object& o, const Transform* parent) {
  static const Frame kWorld;
  if (!parent) return kWorld;
  Frame& f = o.frame;
  uint64_t axes = parent->AxesVersion();
  if (f.parent == parent && f.axesVersion == axes) return f;
  f.parent = parent;
  f.axesVersion = axes;
  f.inverseLinear = glm::inverse(glm::mat3(parent->LocalToWorld()));
  // As Transform::SetRotation reads a parent's rotation: the product of the chain's rotations.
  f.inverseRotation = glm::inverse(parent->Rotation());
  f.unturned = f.inverseLinear == glm::mat3(1.0f) && f.inverseRotation == glm::quat(1, 0, 0, 0);
  return f;
}

// A body out of reach of every solid moves as Bullet would move it alone: gravity, drag, then
// the step's motion at the new velocity. Worked out in its parent's frame, so no world pose is
// turned back into a local one.
void BulletScene::FlyAlone(int32_t gi, Object& o, float dt) {
  Group& g = groups_.At(gi);
  GroupPose pose = groups_.Pose(gi);
  Rigidbody* rb = g.body;
  if (rb->useGravity_) rb->velocity_ += world_.Gravity() * dt;
  if (o.keptFor[0] != rb->drag_ || o.keptFor[1] != rb->angularDrag_ || o.keptFor[2] != dt) {
    o.linearKeep = std::exp(-std::max(rb->drag_, 0.0f) * dt);
    o.angularKeep = std::exp(-std::max(rb->angularDrag_, 0.0f) * dt);
    o.keptFor[0] = rb->drag_;
    o.keptFor[1] = rb->angularDrag_;
    o.keptFor[2] = dt;
  }
  rb->velocity_ *= o.linearKeep;
  rb->angularVelocity_ *= o.angularKeep;
  Transform& t = rb->GetTransform();
  const Frame& f = FrameOf(o, t.Parent());
  glm::vec3 motion = rb->velocity_ * dt;
  glm::quat localRotation = t.LocalRotation();
  float speed = glm::length(rb->angularVelocity_);
  float angle = speed * dt;
  if (angle > 1e-9f) {
    glm::vec3 axis = rb->angularVelocity_ / speed;
    float s = std::sin(angle * 0.5f), c = std::cos(angle * 0.5f);
    // The same turn about the same world axis, seen from the parent.
    glm::vec3 localAxis = f.unturned ? axis : f.inverseRotation * axis;
    localRotation = glm::normalize(glm::quat(c, localAxis * s) * localRotation);
  }
  glm::vec3 localPosition = t.LocalPosition() + (f.unturned ? motion : f.inverseLinear * motion);
  // A move of a body root is not news to the physics, unless the root is also a link of some
  // other group's collider.
  if (!groups_.RootIsLink(g)) {
    t.SetLocalPositionAndRotationUnheard(localPosition, localRotation);
  } else {
    t.SetLocalPositionAndRotation(localPosition, localRotation);
  }
  // Its world pose as the transform has it, worked out once: when only its chunk slides on,
  // the next step's read keeps these axes and works out the position alone.
  // (what Bullet was last told of it is set again when it comes near something)
  pose.world = t.LocalToWorld();
  g.worldStale = false;
}

void BulletScene::WriteBack(int32_t gi, Object& o, const glm::vec3& position, const glm::quat& rotation) {
  Group& g = groups_.At(gi);
  GroupPose pose = groups_.Pose(gi);
  Transform& t = g.body->GetTransform();
  const Frame& f = FrameOf(o, t.Parent());
  glm::vec3 origin = t.Parent() ? glm::vec3(t.Parent()->LocalToWorld()[3]) : glm::vec3(0.0f);
  t.SetLocalPositionAndRotation(f.inverseLinear * (position - origin), f.inverseRotation * rotation);
  // The world pose is known: the transform works its matrix out only when someone asks.
  glm::vec3 scale(glm::length(glm::vec3(pose.world[0])), glm::length(glm::vec3(pose.world[1])),
                  glm::length(glm::vec3(pose.world[2])));
  pose.world = glm::mat4_cast(rotation);
  pose.world[0] *= scale.x;
  pose.world[1] *= scale.y;
  pose.world[2] *= scale.z;
  pose.world[3] = glm::vec4(position, 1.0f);
}

}  // namespace engine
