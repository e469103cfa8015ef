#pragma once
// The world's colliders sorted into groups that move as one, and what each step knows of them.
//
// Colliders form groups: one per dynamic rigidbody, and for the others one per scene root and
// per child of one that holds children (a road chunk, the player), from which any object that
// code moves further down is split off as a group of its own. A group's members keep their
// shape in the group root's space, so a moving group costs one read of its root per step, not
// one per collider. Transforms tell the groups of moves, reparentings and destructions inside
// them (TransformWatcher); the groups are checked again only then.
//
// What every step reads and writes of a group - its root's pose now and at the last step, its
// boxes - lies in arrays of their own (poses, boxes), apart from the rest of the group's record.
// Read by the trigger sweep and the solver; changed only through the calls below.
#include <algorithm>
#include <cstddef>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/ShapeTests.h"
#include "engine/physics/UidTable.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class SolidSolver;

namespace physics {

// Four floats in one register; the fourth lane is not read.
using Lanes = float __attribute__((vector_size(16)));
// Whether every lane of a comparison's mask is set: one movemask where there is SSE, four reads
// elsewhere (the web build's wasm has none).
template <class Mask>
inline bool AllLanes(Mask mask) {
#if defined(__SSE__)
  return __builtin_ia32_movmskps(reinterpret_cast<Lanes>(mask)) == 0xf;
#else
  return mask[0] && mask[1] && mask[2] && mask[3];
#endif
}

inline Lanes LanesOf(const glm::vec3& v) { return Lanes{v.x, v.y, v.z, 0.0f}; }
inline glm::vec3 Vec3Of(Lanes l) { return {l[0], l[1], l[2]}; }
// As glm::min and glm::max pick, lane by lane.
inline Lanes MinOf(Lanes a, Lanes b) { return b < a ? b : a; }
inline Lanes MaxOf(Lanes a, Lanes b) { return a < b ? b : a; }

}  // namespace physics

// A transform between a collider and its group's root. A transform tells of real changes
// only, so a link whose watch heard of a move has moved.
struct GroupLink {
  Transform* t = nullptr;  // compared, never read: the live chain is walked from the collider
  Transform* parent = nullptr;
  uint32_t watch = 0;
};

// A member's chain. Most are one or two links (a chunk's coin under its row, an obstacle's
// piece), held in place so a chunk's colliders are registered and dropped without the heap;
// longer ones move to it.
class GroupChain {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const GroupLink* begin() const { return data(); }
  const GroupLink* end() const { return data() + size_; }
  const GroupLink& operator[](size_t i) const { return data()[i]; }
  void clear() {
    size_ = 0;
    spilled_.clear();
  }
  void reserve(size_t n) {
    if (n > kInPlace) spilled_.reserve(n);
  }
  void push_back(const GroupLink& l) {
    if (spilled_.empty()) {
      if (size_ < kInPlace) {
        inPlace_[size_++] = l;
        return;
      }
      spilled_.assign(inPlace_.begin(), inPlace_.end());
    }
    spilled_.push_back(l);
    ++size_;
  }

 private:
  static constexpr size_t kInPlace = 2;
  const GroupLink* data() const { return spilled_.empty() ? inPlace_.data() : spilled_.data(); }
  std::array<GroupLink, kInPlace> inPlace_{};
  std::vector<GroupLink> spilled_;  // all the links, once there are more than kInPlace
  size_t size_ = 0;
};

struct GroupMember {
  Collider* collider = nullptr;  // null: free slot
  Ref<Collider> ref;
  uint32_t uid = 0;
  int32_t group = -1;
  int32_t slot = -1;  // index in its group's lists
  int layer = 0;
  int32_t placed = -1;  // in the sweep's placed shapes, in the step placedStep
  bool trigger = false;
  GroupChain chain;  // from the collider's transform up to, not including, the group root
  glm::mat4 local{1.0f};         // collider space to group-root space
  uint64_t placedStep = 0;
};

// The root's pose as the step read it, and as the step before left it: the two swap places at
// each step, so the last step's pose is kept without a copy.
struct GroupPoses {
  glm::mat4 at[2] = {glm::mat4(1.0f), glm::mat4(1.0f)};
};
struct GroupPose {
  glm::mat4& world;
  glm::mat4& prevWorld;
};

// A group's boxes, in lanes: what the sweep reads every step.
struct GroupBoxes {
  physics::Lanes min{}, max{};        // swept over this step
  physics::Lanes endMin{}, endMax{};  // where this step leaves it: the start of the next one's
  physics::Lanes localMin{}, localMax{};  // the group's localBounds
  physics::Aabb Box() const { return {physics::Vec3Of(min), physics::Vec3Of(max)}; }
  physics::Aabb EndBox() const { return {physics::Vec3Of(endMin), physics::Vec3Of(endMax)}; }
};

struct Group {
  int32_t index = -1;  // in the table
  int32_t sweepAt = -1;  // in the sweep's keys
  // The sync asks these five at once (Slides), in one read of the eight from `live` on: keep
  // them together and in this order.
  bool live = false;
  bool dynamic = false;
  bool placed = false;    // met a step
  bool endKnown = false;  // its end box is the last step's, for the bounds it has now
  bool refresh = true;    // its masks or bounds wait to be worked out again
  bool sweeps = false;    // moved this step rather than being teleported
  // Its body flew on its own (out of Bullet) in the last step. Such a body's root is read in
  // the step's Bullet pass, not in the sync: flying alone works from its local pose, and
  // writes the world pose it leaves.
  bool flewAlone = false;
  bool worldStale = false;  // its pose's `world` is still the last step's: the sync put off reading it
  bool dirty = false;       // something inside moved, was reparented or destroyed since the last check
  bool boundsDirty = true;
  bool masksDirty = true;
  bool movingRoot = false;  // an unbodied group split off because code moves its root
  bool bulletDirty = true;
  bool fresh = false;       // a body turned dynamic since the last step
  bool inSweep = false;     // the sweep order lists it
  bool triggerSide = false;  // it may make a trigger pair: as of the order's last look
  uint64_t version = 0;  // changes with anything that changes its members' shapes or layers
  Transform* root = nullptr;
  Rigidbody* body = nullptr;
  std::vector<int32_t> members;
  std::vector<physics::Aabb> localBoxes;  // per member, in group-root space
  uint32_t rootWatch = 0;
  physics::Aabb localBounds;
  uint64_t masksVersion = 0;
  uint32_t layers = 0;         // layers of all members
  uint32_t triggerLayers = 0;  // layers of trigger members
  uint32_t triggerReach = 0;   // layers that some trigger member collides with
  uint32_t solidLayers = 0;
  uint32_t solidReach = 0;
  int solids = 0;
  glm::mat4 inverse{1.0f};
  uint64_t inverseStep = 0;
  int32_t bullet = -1;    // its object in the Bullet scene
  uint64_t nearStep = 0;  // the last step its solids came near those of a dynamic body
  // The root's axes (AxesVersion) as the sliding sync last copied them; while they stand, it
  // copies the root's position alone into the pose.
  uint64_t axesSeen = 0;
  bool unturned = false;   // and those axes neither turn nor scale
  bool plainAxes = false;  // both of its poses hold those axes, and they are unturned
};

static_assert(offsetof(Group, refresh) == offsetof(Group, live) + 4 && offsetof(Group, live) % 8 == 0 &&
                  offsetof(Group, worldStale) == offsetof(Group, live) + 7,
              "Slides reads the flags from live on as one word");

class ColliderGroups : private TransformWatcher {
 public:
  explicit ColliderGroups(const LayerCollisionMatrix& matrix) : matrix_(matrix) {}
  ~ColliderGroups();
  ColliderGroups(const ColliderGroups&) = delete;
  ColliderGroups& operator=(const ColliderGroups&) = delete;

  void Register(Collider& c);
  // The collider's uid, or 0 when it is not registered.
  uint32_t UidOf(const Collider& c) const;
  void Unregister(Collider& c);
  void OnColliderChanged(Collider& c);
  void RegisterBody(Rigidbody& rb);
  void UnregisterBody(Rigidbody& rb);
  void OnBodyModeChanged(Rigidbody& rb);

  // The solver told of groups that go away.
  void SetSolver(SolidSolver* solver) { solver_ = solver; }
  // Checks again the groups that were told of a change, moving members where they now belong.
  void Revalidate();
  // Starts a step: every group's root read and its masks and bounds made current; groups the
  // solver does not move are boxed.
  void Sync();
  // Boxes the bodies' groups, once the solver has moved them.
  void BoxBodies();
  // Groups made since the last step or readying: their masks, bounds and boxes worked out while
  // what was built is still at hand. True when there were any.
  bool ReadyNew();

  size_t Size() const { return groups_.size(); }
  Group& At(int32_t gi) { return groups_[static_cast<size_t>(gi)]; }
  const Group& At(int32_t gi) const { return groups_[static_cast<size_t>(gi)]; }
  GroupPose Pose(int32_t gi) {
    GroupPoses& p = poses_[static_cast<size_t>(gi)];
    return {p.at[parity_], p.at[parity_ ^ 1]};
  }
  GroupBoxes& Boxes(int32_t gi) { return boxes_[static_cast<size_t>(gi)]; }
  GroupMember& Member(int32_t mi) { return members_[static_cast<size_t>(mi)]; }
  // The member with `uid`, or null.
  GroupMember* MemberByUid(uint32_t uid);
  size_t ColliderCount() const { return byUid_.size(); }
  size_t LiveCount() const;
  int DynamicBodies() const { return static_cast<int>(bodyGroups_.size()); }
  const std::vector<int32_t>& BodyGroups() const { return bodyGroups_; }
  // Whether some chain of another group's collider runs through this group's root.
  bool RootIsLink(const Group& g) const { return watched_[g.rootWatch].links > 0; }
  // The pose read now, for a group whose sync put the read off.
  void ReadWorld(int32_t gi) {
    Group& g = At(gi);
    if (!g.worldStale) return;
    Pose(gi).world = g.root->LocalToWorld();
    g.worldStale = false;
  }
  const glm::mat4& InverseOf(int32_t gi, uint64_t step);
  void RefreshBounds(Group& g);

  // How far the step's fastest root moved along x.
  float MaxMotionX() const { return maxMotionX_; }
  // The widest of the boxes the step keyed (a box keyed otherwise widens it: WidenX).
  float WidestX() const { return widestX_; }
  void WidenX(float width) { widestX_ = std::max(widestX_, width); }
  // The left and right edges of the groups' swept boxes, in the sweep's order (Group::sweepAt):
  // written as the groups are boxed, sorted by the sweep.
  struct SweepKey {
    float minX, maxX;
  };
  std::vector<SweepKey> sweepKeys;
  // Groups that came, went, or changed their members or layers since the sweep last looked.
  std::vector<int32_t> sweepNews;
  // Some members that overlapped may have come into one group since the last look.
  bool sameGroupPairs = false;
  // A body turned dynamic since the last look.
  bool newDynamic = false;
  // Groups with no Bullet object yet that the solver must look at: near a body since its last
  // step, or a body's own.
  std::vector<int32_t> solverNew;
  // Sliding groups are synced by SlideGroup (PhysicsWorld::SetShortcuts).
  bool shortcuts = true;

 private:
  // A transform the groups are told about: a group root, or a link of some member's chain.
  struct Watched {
    Transform* t = nullptr;  // null once destroyed
    int32_t links = 0;       // chain links through it
    int32_t rootOf = -1;     // the group it is the root of
    int32_t linkGroup = -1;  // the group whose chains run through it
    bool used = false;
    bool changed = false;  // told of a change since the groups were last checked
  };

  // A root's own moves are read each step, so a watch hears moves only while some chain runs
  // through it (a sliding chunk calls nothing); the check stays for a transform that is both.
  // The rest is out of line.
  void OnWatchedChanged(uint32_t slot, Change change) override {
    if (change == Change::Moved && watched_[slot].links == 0) return;
    OnWatchedNews(slot, change);
  }
  [[gnu::noinline]] void OnWatchedNews(uint32_t slot, Change change);
  // Live, unbodied, placed before, its end box known and nothing to work out again: a group that
  // only slides along (most of a road), synced by SlideGroup.
  static bool Slides(const Group& g) {
    uint64_t flags = 0;
    std::memcpy(&flags, &g.live, 8);
    return (flags & 0xffffffffffull) == 0x0001010001ull && g.sweepAt >= 0;
  }
  uint32_t Watch(Transform& t);
  void ReleaseWatch(uint32_t slot);
  void MarkDirty(int32_t group);
  void ReleaseChain(GroupMember& m);
  bool IsAnchor(Transform& t) const;
  // The dynamic body on `go` that carries colliders below it, if any.
  Rigidbody* RegisteredBodyOn(const GameObject& go) const;
  int32_t NewMember();
  int32_t FindOrMakeGroupFor(Collider& c);
  int32_t NewGroup(Transform* root, Rigidbody* body);
  void FreeGroup(int32_t gi);
  void ResetGroup(int32_t gi);
  void AddToGroup(int32_t m, int32_t g);
  void RemoveFromGroup(int32_t m);
  void ReleaseGroupIfEmpty(int32_t g);
  void BuildChain(GroupMember& m, int32_t group);
  void Rehome(int32_t m);
  // Checks again the members with a changed link; all of them when the group's root went.
  void ValidateGroup(int32_t g, std::vector<int32_t>& rehome);
  void MakeBodyGroup(Rigidbody& rb);
  void DropBodyGroup(Rigidbody& rb);
  void AddToMasks(Group& g, const GroupMember& m);
  void RefreshMasks(Group& g);
  void Refresh(Group& g);
  void UpdateInertia(Group& g);
  // Its boxes for this step, swept from where the last step left it.
  void BoxGroup(int32_t gi);
  // Widens `ahead`, `behind` and `span` as BoxGroup widens maxMotionX_ and widestX_ (lane 0;
  // the other lanes are not read): the motion's greatest and least, the box's widest.
  // `before` is the pose the last step left, `ahead` - `before` (lane 0), the motion.
  bool SlideAlong(Group& g, glm::mat4& now, const glm::mat4& before, GroupBoxes& b, SweepKey* keys,
                  physics::Lanes& ahead, physics::Lanes& behind, physics::Lanes& span);
  [[gnu::noinline]] void SlideGroup(Group& g, size_t i);
  [[gnu::noinline]] void SyncGroup(size_t i, bool teleports, bool matrixChanged);
  void SetLocalBounds(Group& g, const physics::Aabb& bounds);

  const LayerCollisionMatrix& matrix_;
  SolidSolver* solver_ = nullptr;
  std::vector<GroupMember> members_;
  std::vector<int32_t> freeMembers_;
  std::vector<Group> groups_;
  std::vector<GroupPoses> poses_;
  std::vector<GroupBoxes> boxes_;
  std::vector<int32_t> freeGroups_;
  std::unordered_map<Transform*, int32_t> staticGroups_;
  std::unordered_set<Transform*> movingRoots_;
  std::vector<Watched> watched_;
  std::vector<uint32_t> freeWatched_;
  std::vector<int32_t> dirtyGroups_;
  std::vector<uint32_t> changedWatches_;
  std::vector<int32_t> newGroups_;  // made since the last step or readying, to be readied
  std::vector<int32_t> bodyGroups_;
  UidTable byUid_;
  std::unordered_multimap<const GameObject*, Rigidbody*> dynamicOn_;
  std::vector<int32_t> scratchRehome_, rootless_;
  uint32_t nextUid_ = 1;
  uint64_t versionCounter_ = 0;
  unsigned parity_ = 0;  // which of a group's poses is this step's
  uint64_t seenPlacements_ = 0;
  uint64_t seenMatrix_ = 0;
  float maxMotionX_ = 0;
  float widestX_ = 0;
};

}  // namespace engine
