#pragma once
// Finds, each step, the collider pairs that overlap: a sweep along x over the groups' boxes,
// then the shapes of the few members that meet another group's box. Motion is swept: a
// trigger crossed within one step is met, however fast. Pairs that start inside a group are
// never reported: like two static colliders, colliders that move together do not meet; a
// pair that overlapped before its colliders came into one group keeps overlapping while it
// does. The same order finds the solids that a dynamic body may reach by the next step, which
// is what the solver steps.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ColliderGroups.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/ShapeTests.h"

namespace engine {

// A collider pair as one number, the smaller uid first.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}
inline uint32_t FirstOf(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
inline uint32_t SecondOf(uint64_t key) { return static_cast<uint32_t>(key & 0xffffffffu); }

class TriggerSweep {
 public:
  TriggerSweep(ColliderGroups& groups, const LayerCollisionMatrix& matrix) : groups_(groups), matrix_(matrix) {}

  // Keeps the order to the groups that may meet, sorted by the left edges of their boxes.
  void UpdateOrder();
  // Bodies turned dynamic since the last step have no near solids found yet: found now, from
  // where they are and how fast they go.
  void FindNearNewBodies(float dt, uint64_t step);
  // The pairs that overlap in step `step` (unsorted, maybe twice), and near solids marked.
  void FindPairs(uint64_t step, std::vector<uint64_t>& out);
  // Of the pairs that overlapped (`last`), those whose colliders are in one group now and
  // still overlap.
  void KeepSameGroupPairs(const std::vector<uint64_t>& last, std::vector<uint64_t>& out);

  // Pairs are looked for around the probes only (PhysicsWorld::SetShortcuts).
  bool shortcuts = true;

 private:
  // A member's shape where this step leaves it, and the centre where the step found it. Only
  // the few members that meet another group's box are placed in a step.
  struct PlacedShape {
    physics::WorldShape world;
    glm::vec3 prevCenter{0.0f};
  };
  struct PairCache {
    uint64_t versionA = 0, versionB = 0, matrixVersion = 0, step = 0;
    glm::mat4 relative{1.0f};
    bool plain = false;  // relative's axes are the unit ones: only its position can differ
    std::vector<uint64_t> pairs;
  };
  // A group in the order, with what the sweep reads of it as of the order's last look at which
  // groups it holds (the edges of its box are in ColliderGroups::sweepKeys, at the same place).
  struct Entry {
    uint32_t layers, triggerReach;
    int32_t group;
    bool trigger;  // may make a trigger pair
    bool solid;    // holds solids
    bool body;     // and is a dynamic body
  };

  // Tallies a trigger-side entry's layers (+1) or takes them off (-1).
  void Count(const Entry& e, int by);
  // Whether the entry is on the side of some layer's pairs that fewer entries are on.
  bool IsProbe(const Entry& e) const {
    return e.trigger && ((e.triggerReach & probeReach_) != 0 || (e.layers & probeHold_) != 0);
  }
  void UpdateProbes(const std::vector<int32_t>& changed);
  // The pair of entries at i < j in the order, tested.
  void TestPair(size_t i, size_t j, std::vector<uint64_t>& out);
  void FindSolidsNear(size_t at);
  void MarkNear(int32_t a, int32_t b);
  void CollideGroups(int32_t a, int32_t b, std::vector<uint64_t>& out);
  PlacedShape Placed(GroupMember& m);

  ColliderGroups& groups_;
  const LayerCollisionMatrix& matrix_;
  uint64_t step_ = 0;
  std::vector<Entry> order_;
  uint32_t reached_ = 0;  // layers some trigger collides with (or did, since the last full look)
  // Member pairs of group pairs that kept their relative pose: found again without a test.
  std::unordered_map<uint64_t, PairCache> pairCache_;
  std::vector<PlacedShape> placed_;
  uint64_t placedFor_ = 0;  // the step placed_ holds
  std::vector<int32_t> scratchA_, scratchB_;
  std::vector<physics::Aabb> nearBoxes_, bodyBoxes_;
  std::vector<size_t> bodyAt_;  // places in the order of the bodies with solids, this step
  // Most pairs are of a few sensors (the player's) with many road triggers. Per layer, how many
  // trigger-side entries hold it and how many reach it; the smaller side of each layer makes
  // the probes, and a step looks for pairs only around them. Probes that are more than a few
  // of the order fall back to the sweep of every entry.
  std::array<int32_t, 32> holders_{}, seekers_{};
  uint32_t probeReach_ = 0, probeHold_ = 0;
  std::vector<int32_t> probes_;    // groups
  std::vector<uint8_t> isProbe_;   // by group: listed in probes_
  bool probesKnown_ = false;
};

}  // namespace engine
