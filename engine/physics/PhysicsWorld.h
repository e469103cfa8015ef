#pragma once
// The physics of the loaded scenes: colliders, rigid bodies, trigger overlaps and queries.
//
// Each fixed step (after FixedUpdate):
//   1. sync     every group's transform is read; groups that were told of a move, a reparenting
//               or a destruction inside them (transforms tell the world) are checked again
//   2. bodies   while any dynamic body exists, Bullet steps the solid shapes and dynamic bodies
//               are written back to their transforms (Bullet's world is made with the first)
//   3. overlaps trigger overlaps are found (swept over the step, so fast small triggers do
//               not pass through each other) and diffed with the last step's
//   4. calls    OnTriggerExit, then OnTriggerEnter, on every behaviour of both objects (and of
//               the rigidbody's object when that is another one); a callback may create,
//               disable or destroy anything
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
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/ShapeTests.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;
class BulletScene;
class SolidSolver;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
};

class PhysicsWorld : public EngineSystem, private TransformWatcher {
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

  size_t ColliderCount() const { return byUid_.size(); }
  size_t GroupCount() const;
  // Collider pairs overlapping after the last step.
  size_t OverlapCount() const { return overlaps_.size(); }
  // Whether Bullet's world was made: not before some body turned dynamic.
  bool HasSolver() const { return solver_ != nullptr; }

  // Called by the components.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void OnColliderChanged(Collider& c);
  void RegisterBody(Rigidbody& rb);
  void UnregisterBody(Rigidbody& rb);
  void OnBodyModeChanged(Rigidbody& rb);

 private:
  // A transform between a collider and its group's root. A transform tells of real changes
  // only, so a link whose watch heard of a move has moved.
  struct Link {
    Transform* t = nullptr;  // compared, never read: the live chain is walked from the collider
    Transform* parent = nullptr;
    uint32_t watch = 0;
  };
  struct Member {
    Collider* collider = nullptr;  // null: free slot
    Ref<Collider> ref;
    uint32_t uid = 0;
    int32_t group = -1;
    int32_t slot = -1;  // index in its group's lists
    int layer = 0;
    int32_t placed = -1;  // in placed_, in the step placedStep
    bool trigger = false;
    std::vector<Link> chain;  // from the collider's transform up to, not including, the group root
    glm::mat4 local{1.0f};    // collider space to group-root space
    uint64_t placedStep = 0;
  };
  // A member's shape where this step leaves it, and the centre where the step found it. Only
  // the few members that meet another group's box are placed in a step.
  struct PlacedShape {
    physics::WorldShape world;
    glm::vec3 prevCenter{0.0f};
  };
  // A transform the world is told about: a group root, or a link of some member's chain.
  struct Watched {
    Transform* t = nullptr;  // null once destroyed
    int32_t links = 0;       // chain links through it
    int32_t rootOf = -1;     // the group it is the root of
    int32_t linkGroup = -1;  // the group whose chains run through it
    bool used = false;
    bool changed = false;  // told of a change since the groups were last checked
  };
  struct PairCache {
    uint64_t versionA = 0, versionB = 0, matrixVersion = 0, step = 0;
    glm::mat4 relative{1.0f};
    std::vector<uint64_t> pairs;
  };
  struct Group {
    bool live = false;
    uint64_t version = 0;  // changes with anything that changes its members' shapes or layers
    Transform* root = nullptr;
    Rigidbody* body = nullptr;
    std::vector<int32_t> members;
    std::vector<physics::Aabb> localBoxes;  // per member, in group-root space
    uint32_t rootWatch = 0;
    bool dirty = false;  // something inside moved, was reparented or destroyed since the last check
    physics::Aabb localBounds;
    bool boundsDirty = true;
    bool masksDirty = true;
    uint64_t masksVersion = 0;
    uint32_t layers = 0;         // layers of all members
    uint32_t triggerLayers = 0;  // layers of trigger members
    uint32_t triggerReach = 0;   // layers that some trigger member collides with
    uint32_t solidLayers = 0;
    uint32_t solidReach = 0;
    int solids = 0;
    glm::mat4 world{1.0f};
    glm::mat4 prevWorld{1.0f};
    bool placed = false;
    bool sweeps = false;  // moved this step rather than being teleported
    glm::mat4 inverse{1.0f};
    uint64_t inverseStep = 0;
    physics::Aabb box;  // swept world box for this step
    physics::Aabb endBox;        // world box where the step left it, and the bounds it was for:
    physics::Aabb endBoxBounds;  // the start of the next step's swept box
    uint64_t endBoxStep = 0;
    bool dynamic = false;
    bool movingRoot = false;  // an unbodied group split off because code moves its root
    bool bulletDirty = true;
    int32_t bullet = -1;  // its object in the Bullet scene
    uint64_t nearStep = 0;  // the last step its solids came near those of a dynamic body
    bool fresh = false;     // a body turned dynamic since the last step
    // Its body flew on its own (out of Bullet) in the last step. Such a body's root is read in
    // the step's Bullet pass, not in the sync: flying alone works from its local pose, and
    // writes the world pose it leaves.
    bool flewAlone = false;
    bool worldStale = false;  // `world` is still the last step's: the sync put off reading it
    bool inSweep = false;      // the sweep order lists it
    bool triggerSide = false;  // it may make a trigger pair: as of the order's last look
  };

  // A root's own moves are read each step: heard of, they need nothing, and every sliding
  // chunk tells of one each frame. The rest is out of line.
  void OnWatchedChanged(uint32_t slot, Change change) override {
    if (change == Change::Moved && watched_[slot].links == 0) return;
    OnWatchedNews(slot, change);
  }
  [[gnu::noinline]] void OnWatchedNews(uint32_t slot, Change change);
  uint32_t Watch(Transform& t);
  void ReleaseWatch(uint32_t slot);
  void MarkDirty(int32_t group);
  void ReleaseChain(Member& m);
  bool IsAnchor(Transform& t) const;
  void Revalidate();

  // The dynamic body on `go` that carries colliders below it, if any.
  Rigidbody* RegisteredBodyOn(const GameObject& go) const;
  int32_t NewMember();
  int32_t FindOrMakeGroupFor(Collider& c);
  int32_t NewGroup(Transform* root, Rigidbody* body);
  void AddToGroup(int32_t m, int32_t g);
  void RemoveFromGroup(int32_t m);
  void ReleaseGroupIfEmpty(int32_t g);
  void BuildChain(Member& m, int32_t group);
  void Rehome(int32_t m);
  // Checks again the members with a changed link; all of them when the group's root went.
  void ValidateGroup(int32_t g, std::vector<int32_t>& rehome);
  void MakeBodyGroup(Rigidbody& rb);
  void DropBodyGroup(Rigidbody& rb);
  void AddToMasks(Group& g, const Member& m);
  void RefreshMasks(Group& g);
  void RefreshBounds(Group& g);
  void UpdateInertia(Group& g);
  PlacedShape Placed(Member& m);
  // The root read now, for a group whose sync put the read off.
  static void ReadWorld(Group& g) {
    if (!g.worldStale) return;
    g.world = g.root->LocalToWorld();
    g.worldStale = false;
  }
  const glm::mat4& InverseOf(Group& g);
  void SyncGroups();
  // Its box for this step, swept from where the last step left it.
  void BoxGroup(Group& g);
  void FindSolidsNear(size_t at);
  void MarkNear(int32_t a, int32_t b);
  // Bodies turned dynamic since the last step have no near solids found yet: found now, from
  // where they are and how fast they go.
  void FindNearNewBodies(float dt);
  void FindOverlaps(std::vector<uint64_t>& out);
  void UpdateSweepOrder();
  void KeepSameGroupPairs(std::vector<uint64_t>& out);
  void CollideGroups(int32_t a, int32_t b, std::vector<uint64_t>& out);
  void Deliver(const std::vector<uint64_t>& exits, const std::vector<uint64_t>& enters);
  void DropOverlapsOf(uint32_t uid);
  void ForEachQueryCandidate(const std::function<bool(const physics::Aabb&)>& groupTest, uint32_t layerMask,
                             bool hitTriggers,
                             const std::function<void(Collider&, const physics::WorldShape&)>& fn);

  LayerCollisionMatrix matrix_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Member> members_;
  std::vector<int32_t> freeMembers_;
  std::vector<Group> groups_;
  std::vector<int32_t> freeGroups_;
  std::unordered_map<Transform*, int32_t> staticGroups_;
  std::unordered_set<Transform*> movingRoots_;
  std::vector<Watched> watched_;
  std::vector<uint32_t> freeWatched_;
  std::vector<int32_t> dirtyGroups_;
  std::vector<uint32_t> changedWatches_;
  uint64_t seenPlacements_ = 0;
  bool sameGroupPairs_ = false;
  bool newDynamic_ = false;  // a body turned dynamic since the last Bullet step
  std::vector<int32_t> newGroups_;  // made since the last step or readying, to be readied
  std::unordered_map<uint32_t, int32_t> byUid_;
  std::unordered_multimap<const GameObject*, Rigidbody*> dynamicOn_;
  uint32_t nextUid_ = 1;
  uint64_t step_ = 0;
  int dynamicBodies_ = 0;
  std::vector<uint64_t> overlaps_;  // sorted pair keys of the last step
  // Member pairs of group pairs that kept their relative pose: found again without a test.
  std::unordered_map<uint64_t, PairCache> pairCache_;
  uint64_t versionCounter_ = 0;
  struct SweepEntry {
    float key;  // the left edge of its swept box
    int32_t group;
  };
  std::vector<SweepEntry> sweep_;
  // Bumped whenever a group comes or goes or its members or layers change: the order looks
  // again at which groups it holds only then.
  uint64_t groupsEpoch_ = 1;
  uint64_t sweepOrderEpoch_ = 0;
  uint32_t reached_ = 0;  // layers some trigger collides with, as of sweepOrderEpoch_
  float maxWidthX_ = 0;   // of the step's boxes, along the sweep
  float maxMotionX_ = 0;  // of the step's roots, along the sweep
  std::vector<int32_t> bodyGroups_;  // the groups of dynamic bodies
  // Groups with no Bullet object yet that the solver must look at: near a body since its last
  // step, or a body's own.
  std::vector<int32_t> solverNew_;
  std::vector<physics::Aabb> nearBoxes_;
  std::vector<PlacedShape> placed_;
  uint64_t placedFor_ = 0;  // the step placed_ holds
  std::vector<uint64_t> scratchPairs_;
  std::vector<int32_t> scratchA_, scratchB_, scratchRehome_, rootless_;
  std::unique_ptr<SolidSolver> solver_;  // made when the first body turns dynamic
  friend class BulletScene;
};

}  // namespace engine
