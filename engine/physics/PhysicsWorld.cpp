#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SolidSolver.h"

namespace engine {
namespace {

constexpr float kMinSweep = 1e-3f;
// How near a dynamic body's box must come to a resting solid's before Bullet needs that solid.
constexpr float kSolidMargin = 0.5f;

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t FirstOf(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t SecondOf(uint64_t key) { return static_cast<uint32_t>(key & 0xffffffffu); }

bool SamePose(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      if (std::abs(a[c][r] - b[c][r]) > 1e-4f * std::max(1.0f, std::abs(a[c][r]))) return false;
  return true;
}

glm::mat4 PoseMatrix(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p, 1.0f);
  return m;
}

}  // namespace

Rigidbody* PhysicsWorld::RegisteredBodyOn(const GameObject& go) const {
  if (dynamicOn_.empty()) return nullptr;
  auto it = dynamicOn_.find(&go);
  return it == dynamicOn_.end() ? nullptr : it->second;
}

namespace {

void CollectBehaviours(GameObject& go, std::vector<Ref<Behaviour>>& out) {
  for (const auto& c : go.Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
}

}  // namespace

// Bullet's world (its pools alone are a few hundred kilobytes written through) is made at the
// first step with a dynamic body: a level of triggers and kinematic pieces loads without it.
PhysicsWorld::PhysicsWorld() {
  std::string path = Engine::Current().Config().assetsDir + "/ProjectSettings.json";
  if (std::filesystem::exists(path)) matrix_.LoadProjectSettings(path);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& w : watched_)
    if (w.used && w.t) w.t->SetWatcher(nullptr, 0);
  for (auto& m : members_)
    if (m.collider) m.collider->member_ = -1;
  for (auto& g : groups_)
    if (g.live && g.body) {
      g.body->group_ = -1;
      g.body->body_ = nullptr;
    }
  solver_.reset();
}

size_t PhysicsWorld::GroupCount() const {
  size_t n = 0;
  for (const auto& g : groups_) n += g.live ? 1 : 0;
  return n;
}

int32_t PhysicsWorld::NewMember() {
  if (!freeMembers_.empty()) {
    int32_t i = freeMembers_.back();
    freeMembers_.pop_back();
    return i;
  }
  members_.emplace_back();
  return static_cast<int32_t>(members_.size() - 1);
}

int32_t PhysicsWorld::NewGroup(Transform* root, Rigidbody* body) {
  int32_t i;
  if (!freeGroups_.empty()) {
    i = freeGroups_.back();
    freeGroups_.pop_back();
  } else {
    groups_.emplace_back();
    i = static_cast<int32_t>(groups_.size() - 1);
  }
  Group& g = groups_[static_cast<size_t>(i)];
  g = Group{};
  ++groupsEpoch_;
  g.live = true;
  g.version = ++versionCounter_;
  g.root = root;
  g.body = body;
  g.boundsDirty = false;  // no members, no bounds: each one added widens them
  newGroups_.push_back(i);
  uint32_t w = Watch(*root);
  watched_[w].rootOf = i;
  groups_[static_cast<size_t>(i)].rootWatch = w;
  return i;
}

uint32_t PhysicsWorld::Watch(Transform& t) {
  if (t.Watcher() == this) return t.WatchSlot();
  uint32_t slot;
  if (!freeWatched_.empty()) {
    slot = freeWatched_.back();
    freeWatched_.pop_back();
  } else {
    slot = static_cast<uint32_t>(watched_.size());
    watched_.emplace_back();
  }
  watched_[slot] = Watched{&t, 0, -1, -1, true};
  t.SetWatcher(this, slot);
  return slot;
}

void PhysicsWorld::ReleaseWatch(uint32_t slot) {
  Watched& w = watched_[slot];
  if (!w.used || w.links > 0 || w.rootOf >= 0) return;
  if (w.t) w.t->SetWatcher(nullptr, 0);
  w = Watched{};
  freeWatched_.push_back(slot);
}

void PhysicsWorld::MarkDirty(int32_t gi) {
  if (gi < 0) return;
  Group& g = groups_[static_cast<size_t>(gi)];
  if (!g.live || g.dirty) return;
  g.dirty = true;
  dirtyGroups_.push_back(gi);
}

void PhysicsWorld::OnWatchedNews(uint32_t slot, Change change) {
  Watched& w = watched_[slot];
  if (!w.changed) {
    w.changed = true;
    changedWatches_.push_back(slot);
  }
  switch (change) {
    case Change::Moved:
      // A link's move may split a group.
      MarkDirty(w.linkGroup);
      break;
    case Change::Reparented:
      MarkDirty(w.linkGroup);
      MarkDirty(w.rootOf);
      break;
    case Change::Destroyed:
      staticGroups_.erase(w.t);
      movingRoots_.erase(w.t);
      w.t = nullptr;
      MarkDirty(w.linkGroup);
      if (w.rootOf >= 0) {
        groups_[static_cast<size_t>(w.rootOf)].root = nullptr;
        MarkDirty(w.rootOf);
      }
      ReleaseWatch(slot);
      break;
  }
}

// Where a group of unbodied colliders may be rooted: a scene root, a child of one that holds
// children of its own (so road chunks are groups of their own from the start and their first
// move costs nothing), or an object that code moved.
bool PhysicsWorld::IsAnchor(Transform& t) const {
  Transform* p = t.Parent();
  return !p || (!p->Parent() && t.ChildCount() > 0) || movingRoots_.count(&t) > 0;
}

int32_t PhysicsWorld::FindOrMakeGroupFor(Collider& c) {
  Transform* t = &c.GetTransform();
  for (;; t = t->Parent()) {
    if (Rigidbody* rb = RegisteredBodyOn(t->GetGameObject())) return rb->group_;
    if (IsAnchor(*t)) break;
  }
  if (auto it = staticGroups_.find(t); it != staticGroups_.end()) return it->second;
  int32_t g = NewGroup(t, nullptr);
  staticGroups_[t] = g;
  groups_[static_cast<size_t>(g)].movingRoot = movingRoots_.count(t) > 0;
  return g;
}

void PhysicsWorld::ReleaseChain(Member& m) {
  for (const Link& l : m.chain) {
    Watched& w = watched_[l.watch];
    if (--w.links == 0) w.linkGroup = -1;
    ReleaseWatch(l.watch);
  }
  m.chain.clear();
}

void PhysicsWorld::BuildChain(Member& m, int32_t gi) {
  ReleaseChain(m);
  Group& g = groups_[static_cast<size_t>(gi)];
  size_t links = 0;  // counted first: a level's colliders each get their chain in one block
  for (Transform* t = &m.collider->GetTransform(); t && t != g.root; t = t->Parent()) ++links;
  m.chain.reserve(links);
  for (Transform* t = &m.collider->GetTransform(); t && t != g.root; t = t->Parent()) {
    uint32_t w = Watch(*t);
    ++watched_[w].links;
    watched_[w].linkGroup = gi;
    m.chain.push_back({t, t->Parent(), w});
  }
  m.local = glm::mat4(1.0f);
  for (size_t i = m.chain.size(); i-- > 0;) {
    const Transform* t = m.chain[i].t;  // alive: the chain was just walked
    glm::mat4 pose = PoseMatrix(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    m.local = i + 1 == m.chain.size() ? pose : m.local * pose;
  }
  m.placedStep = 0;
  g.version = ++versionCounter_;
}

void PhysicsWorld::AddToGroup(int32_t mi, int32_t gi) {
  Member& m = members_[static_cast<size_t>(mi)];
  Group& g = groups_[static_cast<size_t>(gi)];
  m.group = gi;
  m.slot = static_cast<int32_t>(g.members.size());
  g.members.push_back(mi);
  ++groupsEpoch_;
  BuildChain(m, gi);
  physics::Aabb box = physics::BoundsOf(physics::PlaceShape(m.collider->Shape(), m.local));
  g.localBoxes.push_back(box);
  // Kept up to date while a level is built, when the member is at hand, not looked up again
  // in the first step.
  if (!g.boundsDirty) g.localBounds = g.members.size() == 1 ? box : g.localBounds.Union(box);
  if (g.masksDirty || g.masksVersion != matrix_.Version()) {
    RefreshMasks(g);
  } else {
    AddToMasks(g, m);
  }
  if (!m.trigger) g.bulletDirty = true;
  if (g.body) UpdateInertia(g);
}

void PhysicsWorld::RemoveFromGroup(int32_t mi) {
  Member& m = members_[static_cast<size_t>(mi)];
  if (m.group < 0) return;
  Group& g = groups_[static_cast<size_t>(m.group)];
  size_t slot = static_cast<size_t>(m.slot);
  size_t last = g.members.size() - 1;
  if (slot != last) {
    g.members[slot] = g.members[last];
    g.localBoxes[slot] = g.localBoxes[last];
    members_[static_cast<size_t>(g.members[slot])].slot = static_cast<int32_t>(slot);
  }
  g.members.pop_back();
  ++groupsEpoch_;
  g.localBoxes.pop_back();
  ReleaseChain(m);
  g.version = ++versionCounter_;
  g.boundsDirty = g.masksDirty = true;
  if (!m.trigger) g.bulletDirty = true;
  if (g.body) UpdateInertia(g);
  m.group = -1;
  m.slot = -1;
}

void PhysicsWorld::ReleaseGroupIfEmpty(int32_t gi) {
  Group& g = groups_[static_cast<size_t>(gi)];
  if (!g.live || g.body || !g.members.empty()) return;
  if (g.root) {
    staticGroups_.erase(g.root);
    if (g.movingRoot) movingRoots_.erase(g.root);
  }
  if (solver_) solver_->Release(gi);
  watched_[g.rootWatch].rootOf = -1;
  ReleaseWatch(g.rootWatch);
  g = Group{};
  ++groupsEpoch_;
  freeGroups_.push_back(gi);
}

void PhysicsWorld::Register(Collider& c) {
  if (c.member_ >= 0) return;
  int32_t mi = NewMember();
  {
    Member& m = members_[static_cast<size_t>(mi)];
    m = Member{};
    m.collider = &c;
    m.ref = Ref<Collider>(&c);
    m.uid = nextUid_++;
    if (nextUid_ == 0) nextUid_ = 1;
    m.layer = c.Layer();
    m.trigger = c.IsTrigger();
    byUid_[m.uid] = mi;
  }
  c.member_ = mi;
  AddToGroup(mi, FindOrMakeGroupFor(c));
}

void PhysicsWorld::Unregister(Collider& c) {
  int32_t mi = c.member_;
  if (mi < 0 || static_cast<size_t>(mi) >= members_.size() || members_[static_cast<size_t>(mi)].collider != &c) return;
  Member& m = members_[static_cast<size_t>(mi)];
  DropOverlapsOf(m.uid);
  byUid_.erase(m.uid);
  int32_t g = m.group;
  RemoveFromGroup(mi);
  if (g >= 0) ReleaseGroupIfEmpty(g);
  Member& freed = members_[static_cast<size_t>(mi)];
  freed.collider = nullptr;
  freed.ref.Reset();
  freeMembers_.push_back(mi);
  c.member_ = -1;
}

void PhysicsWorld::OnColliderChanged(Collider& c) {
  int32_t mi = c.member_;
  if (mi < 0) return;
  Member& m = members_[static_cast<size_t>(mi)];
  Group& g = groups_[static_cast<size_t>(m.group)];
  bool wasSolid = !m.trigger;
  m.layer = c.Layer();
  m.trigger = c.IsTrigger();
  m.placedStep = 0;
  g.localBoxes[static_cast<size_t>(m.slot)] = physics::BoundsOf(physics::PlaceShape(c.Shape(), m.local));
  g.boundsDirty = g.masksDirty = true;
  g.version = ++versionCounter_;
  if (wasSolid || !m.trigger) g.bulletDirty = true;
  if (g.body) UpdateInertia(g);
}

void PhysicsWorld::Rehome(int32_t mi) {
  int32_t old = members_[static_cast<size_t>(mi)].group;
  RemoveFromGroup(mi);
  sameGroupPairs_ = true;
  int32_t g = FindOrMakeGroupFor(*members_[static_cast<size_t>(mi)].collider);
  AddToGroup(mi, g);
  if (old >= 0 && old != g) ReleaseGroupIfEmpty(old);
}

// Only dynamic bodies have groups of their own. A kinematic body's colliders stay in the group
// they would have without it: pieces of an obstacle ride in their road chunk's group until
// they are thrown, and a kinematic body that code moves is split off like any moved object.
void PhysicsWorld::RegisterBody(Rigidbody& rb) {
  if (rb.registered_) return;
  rb.registered_ = true;
  if (!rb.isKinematic_) MakeBodyGroup(rb);
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb) {
  if (!rb.registered_) return;
  if (rb.group_ >= 0) DropBodyGroup(rb);
  rb.registered_ = false;
}

void PhysicsWorld::OnBodyModeChanged(Rigidbody& rb) {
  if (!rb.registered_) return;
  bool dynamic = !rb.isKinematic_;
  if (dynamic && rb.group_ < 0) {
    MakeBodyGroup(rb);
  } else if (!dynamic && rb.group_ >= 0) {
    DropBodyGroup(rb);
  } else if (rb.group_ >= 0) {
    Group& g = groups_[static_cast<size_t>(rb.group_)];
    g.bulletDirty = true;
    UpdateInertia(g);
  }
}

void PhysicsWorld::MakeBodyGroup(Rigidbody& rb) {
  int32_t gi = NewGroup(&rb.GetTransform(), &rb);
  rb.group_ = gi;
  groups_[static_cast<size_t>(gi)].dynamic = true;
  groups_[static_cast<size_t>(gi)].fresh = true;
  ++dynamicBodies_;
  dynamicOn_.emplace(&rb.GetGameObject(), &rb);
  newDynamic_ = true;
  bodyGroups_.push_back(gi);
  solverNew_.push_back(gi);
  for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>(false))
    if (c->member_ >= 0) Rehome(c->member_);
  UpdateInertia(groups_[static_cast<size_t>(gi)]);
}

void PhysicsWorld::DropBodyGroup(Rigidbody& rb) {
  int32_t gi = rb.group_;
  --dynamicBodies_;
  std::erase(bodyGroups_, gi);
  for (auto [it, end] = dynamicOn_.equal_range(&rb.GetGameObject()); it != end; ++it)
    if (it->second == &rb) {
      dynamicOn_.erase(it);
      break;
    }
  rb.group_ = -1;
  std::vector<int32_t> members = groups_[static_cast<size_t>(gi)].members;
  for (int32_t mi : members) Rehome(mi);
  if (solver_) solver_->Release(gi);
  rb.body_ = nullptr;
  watched_[groups_[static_cast<size_t>(gi)].rootWatch].rootOf = -1;
  ReleaseWatch(groups_[static_cast<size_t>(gi)].rootWatch);
  groups_[static_cast<size_t>(gi)] = Group{};
  ++groupsEpoch_;
  freeGroups_.push_back(gi);
}

void PhysicsWorld::UpdateInertia(Group& g) {
  if (!g.body) return;
  // A box around the colliders, about the body's pivot: enough for the tumbling of debris.
  RefreshBounds(g);
  glm::vec3 size = g.members.empty() ? glm::vec3(1.0f) : g.localBounds.max - g.localBounds.min;
  glm::vec3 s2 = size * size;
  g.body->inertia_ = glm::max(glm::vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y) / 12.0f, glm::vec3(1e-4f));
}

void PhysicsWorld::AddToMasks(Group& g, const Member& m) {
  uint32_t bit = 1u << (m.layer & 31);
  g.layers |= bit;
  if (m.trigger) {
    g.triggerLayers |= bit;
    g.triggerReach |= matrix_.Row(m.layer);
  } else {
    g.solidLayers |= bit;
    g.solidReach |= matrix_.Row(m.layer);
    ++g.solids;
  }
}

void PhysicsWorld::RefreshMasks(Group& g) {
  ++groupsEpoch_;
  g.layers = g.triggerLayers = g.triggerReach = g.solidLayers = g.solidReach = 0;
  g.solids = 0;
  for (int32_t mi : g.members) AddToMasks(g, members_[static_cast<size_t>(mi)]);
  g.masksDirty = false;
  g.masksVersion = matrix_.Version();
}

void PhysicsWorld::RefreshBounds(Group& g) {
  if (!g.boundsDirty) return;
  if (g.localBoxes.empty()) {
    g.localBounds = {};
  } else {
    g.localBounds = g.localBoxes[0];
    for (const auto& b : g.localBoxes) g.localBounds = g.localBounds.Union(b);
  }
  g.boundsDirty = false;
}

void PhysicsWorld::ValidateGroup(int32_t gi, std::vector<int32_t>& rehome) {
  Group& g = groups_[static_cast<size_t>(gi)];
  g.dirty = false;
  // Its root was destroyed (what is left was parented elsewhere) or a root was put under another.
  if (!g.root || (!g.body && !IsAnchor(*g.root))) {
    rehome.insert(rehome.end(), g.members.begin(), g.members.end());
    return;
  }
  for (size_t s = 0; s < g.members.size(); ++s) {
    int32_t mi = g.members[s];
    Member& m = members_[static_cast<size_t>(mi)];
    bool touched = false;
    for (const Link& l : m.chain) touched |= watched_[l.watch].changed;
    if (!touched) continue;
    // The live chain is walked from the collider up; the kept one is only compared with it, as
    // its links may be gone.
    int highestMoved = -1;
    bool reparented = false;
    size_t k = 0;
    for (Transform* t = &m.collider->GetTransform(); t != g.root; t = t->Parent(), ++k) {
      if (!t || k >= m.chain.size()) {
        reparented = true;
        break;
      }
      const Link& l = m.chain[k];
      if (l.t != t || watched_[l.watch].t != t || t->Parent() != l.parent) {
        reparented = true;
        break;
      }
      if (watched_[l.watch].changed) highestMoved = static_cast<int>(k);
    }
    if (reparented || k != m.chain.size()) {
      rehome.push_back(mi);
      continue;
    }
    if (highestMoved < 0) continue;
    if (!g.body && g.placed) {
      // What code moves inside a group of unbodied colliders becomes a group of its own, so it
      // costs one update per step, not one per collider. Before a group's first step, moves
      // inside it are its layout (a row of coins put in its lane) and only rebuild the member.
      movingRoots_.insert(m.chain[static_cast<size_t>(highestMoved)].t);
      rehome.push_back(mi);
      continue;
    }
    BuildChain(m, gi);
    g.localBoxes[s] = physics::BoundsOf(physics::PlaceShape(m.collider->Shape(), m.local));
    g.boundsDirty = true;
    if (!m.trigger) g.bulletDirty = true;
  }
}

void PhysicsWorld::Revalidate() {
  if (dirtyGroups_.empty() && changedWatches_.empty()) return;
  scratchRehome_.clear();
  rootless_.clear();
  for (size_t i = 0; i < dirtyGroups_.size(); ++i) {
    int32_t gi = dirtyGroups_[i];
    Group& g = groups_[static_cast<size_t>(gi)];
    if (!g.live || !g.dirty) continue;
    if (!g.root) rootless_.push_back(gi);
    ValidateGroup(gi, scratchRehome_);
  }
  dirtyGroups_.clear();
  for (uint32_t w : changedWatches_) watched_[w].changed = false;
  changedWatches_.clear();
  for (int32_t mi : scratchRehome_)
    if (members_[static_cast<size_t>(mi)].collider) Rehome(mi);
  // Groups left without a root have lost their members to others by now. (A root goes only
  // with news of it, which made its group dirty.) Freed in the order of the table, so the
  // slots they leave are taken again in the same order.
  std::sort(rootless_.begin(), rootless_.end());
  for (int32_t gi : rootless_) {
    Group& g = groups_[static_cast<size_t>(gi)];
    if (g.live && !g.root && !g.body && g.members.empty()) ReleaseGroupIfEmpty(gi);
  }
}

PhysicsWorld::PlacedShape PhysicsWorld::Placed(Member& m) {
  if (placedFor_ != step_) {
    placed_.clear();
    placedFor_ = step_;
  }
  if (m.placedStep == step_) return placed_[static_cast<size_t>(m.placed)];
  const Group& g = groups_[static_cast<size_t>(m.group)];
  const physics::LocalShape shape = m.collider->Shape();
  PlacedShape p{physics::PlaceShape(shape, g.world * m.local),
                glm::vec3(g.prevWorld * (m.local * glm::vec4(shape.center, 1.0f)))};
  m.placed = static_cast<int32_t>(placed_.size());
  m.placedStep = step_;
  placed_.push_back(p);
  return p;
}

const glm::mat4& PhysicsWorld::InverseOf(Group& g) {
  if (g.inverseStep != step_) {
    g.inverse = glm::affineInverse(g.world);
    g.inverseStep = step_;
  }
  return g.inverse;
}

// Reads every group's root, and boxes the groups the solver does not move: one walk of the
// table. Bodies are boxed after the solver has moved them.
void PhysicsWorld::SyncGroups() {
  newGroups_.clear();  // the step places them all
  Revalidate();
  // Groups under a transform teleported since the last step are placed, not swept.
  bool teleports = seenPlacements_ != Transform::Placements();
  maxMotionX_ = 0;
  maxWidthX_ = 0;
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    Group& g = groups_[gi];
    if (!g.live) continue;
    g.sweeps = g.placed;
    if (teleports)
      for (Transform* t = g.root; t && g.sweeps; t = t->Parent())
        if (t->PlacedStamp() > seenPlacements_) g.sweeps = false;
    if (g.flewAlone && g.sweeps && g.dynamic) {
      // Debris flying alone is likely to go on so: its start is where the last step left it,
      // and the Bullet pass reads its root when it flies alone no longer.
      g.prevWorld = g.world;
      g.worldStale = true;
    } else {
      const glm::mat4& w = g.root->LocalToWorld();
      g.prevWorld = g.sweeps ? g.world : w;
      g.world = w;
      g.worldStale = false;
    }
    g.placed = true;
    if (g.masksDirty || g.masksVersion != matrix_.Version()) RefreshMasks(g);
    RefreshBounds(g);
    if (!g.dynamic) BoxGroup(g);
  }
  seenPlacements_ = Transform::Placements();
}

void PhysicsWorld::BoxGroup(Group& g) {
  if (g.members.empty()) return;
  physics::Aabb end = physics::TransformAabb(g.localBounds, g.world);
  g.box = end;
  if (g.sweeps) {
    // Where the last step left it is where this one starts: its box is known already.
    bool known = g.endBoxStep + 1 == step_ && g.endBoxBounds == g.localBounds;
    g.box = g.box.Union(known ? g.endBox : physics::TransformAabb(g.localBounds, g.prevWorld));
  }
  g.endBox = end;
  g.endBoxBounds = g.localBounds;
  g.endBoxStep = step_;
  // What bounds the sweep for solids near a body: how wide a box is and how far one moved.
  maxWidthX_ = std::max(maxWidthX_, g.box.max.x - g.box.min.x);
  maxMotionX_ = std::max(maxMotionX_, std::abs(g.world[3].x - g.prevWorld[3].x));
}

void PhysicsWorld::OnFixedStep(float dt) {
  ++step_;
  SyncGroups();
  if (dynamicBodies_ > 0) {
    if (newDynamic_) FindNearNewBodies(dt);
    if (!solver_) solver_ = MakeSolidSolver(*this);
    solver_->Step(dt);
  }
  for (int32_t gi : bodyGroups_) {
    Group& g = groups_[static_cast<size_t>(gi)];
    ReadWorld(g);
    BoxGroup(g);
  }

  scratchPairs_.clear();
  FindOverlaps(scratchPairs_);
  if (sameGroupPairs_) KeepSameGroupPairs(scratchPairs_);
  if (scratchPairs_.empty() && overlaps_.empty()) return;  // nothing met, now or before
  std::sort(scratchPairs_.begin(), scratchPairs_.end());
  scratchPairs_.erase(std::unique(scratchPairs_.begin(), scratchPairs_.end()), scratchPairs_.end());

  std::vector<uint64_t> exits, enters;
  std::set_difference(overlaps_.begin(), overlaps_.end(), scratchPairs_.begin(), scratchPairs_.end(),
                      std::back_inserter(exits));
  std::set_difference(scratchPairs_.begin(), scratchPairs_.end(), overlaps_.begin(), overlaps_.end(),
                      std::back_inserter(enters));
  overlaps_.swap(scratchPairs_);
  if (!exits.empty() || !enters.empty()) Deliver(exits, enters);
}

// Solids that a dynamic body may reach by the next step, and the bodies that may reach them,
// are what Bullet steps. The rest wait outside it: resting solids stand still and bodies out
// of reach of any solid fly on their own, so a road of kinematic pieces and the debris thrown
// off it cost the solver nothing while they are apart. Near means that from where this step
// left them, twice the pair's own relative motion of this step along each axis, plus a margin,
// closes the gap: debris falling side by side, however fast, is not near. Looked for from each
// body, both ways along the sweep order (`at` is the body's place in it).
void PhysicsWorld::FindSolidsNear(size_t at) {
  const int32_t di = sweep_[at].group;
  Group& d = groups_[static_cast<size_t>(di)];
  const glm::vec3 dMotion = glm::vec3(d.world[3]) - glm::vec3(d.prevWorld[3]);
  // The sweep runs along x, so what bounds it is how fast solids close in along x.
  const float bound = 2 * (std::abs(dMotion.x) + maxMotionX_) + kSolidMargin;
  auto test = [&](int32_t si) {
    Group& s = groups_[static_cast<size_t>(si)];
    if (s.solids == 0 || !(d.solidReach & s.solidLayers)) return;
    // Two bodies meet from both sides: once is enough.
    if (s.dynamic && si < di) return;
    glm::vec3 reach = 2.0f * glm::abs(dMotion - (glm::vec3(s.world[3]) - glm::vec3(s.prevWorld[3]))) + kSolidMargin;
    if (physics::Aabb{d.endBox.min - reach, d.endBox.max + reach}.Overlaps(s.endBox)) MarkNear(di, si);
  };
  for (size_t j = at + 1; j < sweep_.size() && sweep_[j].key <= d.endBox.max.x + bound; ++j) test(sweep_[j].group);
  // Earlier boxes start further left, but may be wide.
  for (size_t j = at; j-- > 0 && sweep_[j].key + maxWidthX_ + bound >= d.endBox.min.x;) test(sweep_[j].group);
}

void PhysicsWorld::MarkNear(int32_t a, int32_t b) {
  for (int32_t gi : {a, b}) {
    Group& g = groups_[static_cast<size_t>(gi)];
    g.nearStep = step_;
    if (g.bullet < 0) solverNew_.push_back(gi);
  }
}

void PhysicsWorld::FindNearNewBodies(float dt) {
  newDynamic_ = false;
  scratchA_.clear();
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    Group& g = groups_[gi];
    if (!g.live || !g.fresh) continue;
    g.fresh = false;
    if (g.body && g.solids > 0) scratchA_.push_back(static_cast<int32_t>(gi));
  }
  if (scratchA_.empty()) return;
  // Every solid where it is now, widened by how far it moved in the last step (how far it may
  // go in this one).
  scratchB_.clear();
  nearBoxes_.clear();
  for (size_t si = 0; si < groups_.size(); ++si) {
    Group& s = groups_[si];
    if (!s.live || s.solids == 0) continue;
    ReadWorld(s);
    glm::vec3 motion = glm::vec3(s.world[3]) - glm::vec3(s.prevWorld[3]);
    scratchB_.push_back(static_cast<int32_t>(si));
    nearBoxes_.push_back(physics::TransformAabb(s.localBounds, s.world).Expanded(2 * glm::length(motion)));
  }
  for (int32_t gi : scratchA_) {
    Group& g = groups_[static_cast<size_t>(gi)];
    float reach = 2 * glm::length(g.body->velocity_ + g.body->pendingForce_ * dt) * dt + kSolidMargin;
    physics::Aabb box = physics::TransformAabb(g.localBounds, g.world).Expanded(reach);
    for (size_t k = 0; k < scratchB_.size(); ++k) {
      Group& s = groups_[static_cast<size_t>(scratchB_[k])];
      if (scratchB_[k] == gi || !(g.solidReach & s.solidLayers) || !box.Overlaps(nearBoxes_[k])) continue;
      MarkNear(gi, scratchB_[k]);
    }
  }
}

// One order serves both sweeps: groups that hold a trigger or that some trigger collides with
// (only they can make a pair), and groups that hold solids (near which a body may come). Kept
// sorted by the left edge of the swept box, which no box that a sweep reads starts left of.
// Boxes move little from one step to the next, so last step's order is nearly sorted already;
// which groups it holds is looked at again only when groups changed.
void PhysicsWorld::UpdateSweepOrder() {
  size_t kept = sweep_.size();
  if (sweepOrderEpoch_ != groupsEpoch_) {
    reached_ = 0;
    for (const auto& g : groups_)
      if (g.live) reached_ |= g.triggerReach;
    auto take = [reached = reached_](Group& g) {
      g.triggerSide = g.triggerLayers != 0 || (g.layers & reached) != 0;
      return g.live && !g.members.empty() && (g.triggerSide || g.solids > 0);
    };
    kept = 0;
    for (const SweepEntry& e : sweep_) {
      Group& g = groups_[static_cast<size_t>(e.group)];
      if (g.inSweep && take(g)) {
        sweep_[kept++] = e;
      } else {
        g.inSweep = false;
      }
    }
    sweep_.resize(kept);
    for (size_t gi = 0; gi < groups_.size(); ++gi) {
      Group& g = groups_[gi];
      if (!g.inSweep && take(g)) {
        g.inSweep = true;
        sweep_.push_back({0, static_cast<int32_t>(gi)});
      }
    }
    sweepOrderEpoch_ = groupsEpoch_;
  }
  for (SweepEntry& e : sweep_) e.key = groups_[static_cast<size_t>(e.group)].box.min.x;
  if (sweep_.size() - kept > 16) {  // a level just built: far from sorted
    std::sort(sweep_.begin(), sweep_.end(), [](const SweepEntry& a, const SweepEntry& b) { return a.key < b.key; });
    return;
  }
  for (size_t i = 1; i < sweep_.size(); ++i) {
    SweepEntry e = sweep_[i];
    size_t j = i;
    for (; j > 0 && sweep_[j - 1].key > e.key; --j) sweep_[j] = sweep_[j - 1];
    sweep_[j] = e;
  }
}

void PhysicsWorld::OnStartsRun() {
  if (newGroups_.empty()) return;
  for (int32_t gi : newGroups_) {
    Group& g = groups_[static_cast<size_t>(gi)];
    if (!g.live || g.placed) continue;  // gone again, or met a step: the first step places it
    if (g.masksDirty || g.masksVersion != matrix_.Version()) RefreshMasks(g);
    RefreshBounds(g);
    if (!g.members.empty()) g.box = physics::TransformAabb(g.localBounds, g.root->LocalToWorld());
  }
  newGroups_.clear();
  UpdateSweepOrder();
}

void PhysicsWorld::FindOverlaps(std::vector<uint64_t>& out) {
  if ((step_ & 63) == 0)
    std::erase_if(pairCache_, [&](const auto& entry) { return entry.second.step + 1 < step_; });
  UpdateSweepOrder();
  const bool bodies = dynamicBodies_ > 0;
  for (size_t i = 0; i < sweep_.size(); ++i) {
    const Group& a = groups_[static_cast<size_t>(sweep_[i].group)];
    if (bodies && a.dynamic && a.solids > 0) FindSolidsNear(i);
    if (!a.triggerSide) continue;
    for (size_t j = i + 1; j < sweep_.size(); ++j) {
      if (sweep_[j].key > a.box.max.x) break;
      const Group& b = groups_[static_cast<size_t>(sweep_[j].group)];
      if (!b.triggerSide || (!(a.triggerReach & b.layers) && !(b.triggerReach & a.layers))) continue;
      if (!a.box.Overlaps(b.box)) continue;
      int32_t ai = std::min(sweep_[i].group, sweep_[j].group);
      int32_t bi = std::max(sweep_[i].group, sweep_[j].group);
      Group& ga = groups_[static_cast<size_t>(ai)];
      Group& gb = groups_[static_cast<size_t>(bi)];
      glm::mat4 relative = InverseOf(ga) * gb.world;
      PairCache& cache = pairCache_[PairKey(static_cast<uint32_t>(ai), static_cast<uint32_t>(bi))];
      // Two groups that keep their places towards each other (neighbouring road chunks) overlap
      // as they did in the last step.
      if (cache.step + 1 == step_ && cache.versionA == ga.version && cache.versionB == gb.version &&
          cache.matrixVersion == matrix_.Version() && SamePose(cache.relative, relative)) {
        out.insert(out.end(), cache.pairs.begin(), cache.pairs.end());
        cache.step = step_;
        continue;
      }
      size_t before = out.size();
      CollideGroups(ai, bi, out);
      cache.pairs.assign(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
      cache.relative = relative;
      cache.versionA = ga.version;
      cache.versionB = gb.version;
      cache.matrixVersion = matrix_.Version();
      cache.step = step_;
    }
  }
}

void PhysicsWorld::KeepSameGroupPairs(std::vector<uint64_t>& out) {
  bool any = false;
  for (uint64_t k : overlaps_) {
    auto ia = byUid_.find(FirstOf(k));
    auto ib = byUid_.find(SecondOf(k));
    if (ia == byUid_.end() || ib == byUid_.end()) continue;
    Member& a = members_[static_cast<size_t>(ia->second)];
    Member& b = members_[static_cast<size_t>(ib->second)];
    if (a.group < 0 || a.group != b.group) continue;
    any = true;
    if (physics::Overlap(Placed(a).world, Placed(b).world)) out.push_back(k);
  }
  sameGroupPairs_ = any;
}

void PhysicsWorld::CollideGroups(int32_t ai, int32_t bi, std::vector<uint64_t>& out) {
  Group& a = groups_[static_cast<size_t>(ai)];
  Group& b = groups_[static_cast<size_t>(bi)];
  // Members of `self` that may touch `other`: their boxes in self's space against other's swept
  // box, widened by self's own motion.
  auto candidates = [&](Group& self, const Group& other, std::vector<int32_t>& out) {
    out.clear();
    float reach = 0;
    if (self.sweeps) reach = glm::length(glm::vec3(self.world[3]) - glm::vec3(self.prevWorld[3]));
    physics::Aabb region = physics::TransformAabb(other.box.Expanded(reach), InverseOf(self));
    for (size_t s = 0; s < self.members.size(); ++s) {
      const Member& m = members_[static_cast<size_t>(self.members[s])];
      uint32_t wants = m.trigger ? other.layers : other.triggerLayers;
      if (!(matrix_.Row(m.layer) & wants)) continue;
      if (self.localBoxes[s].Overlaps(region)) out.push_back(self.members[s]);
    }
  };
  candidates(a, b, scratchA_);
  if (scratchA_.empty()) return;
  candidates(b, a, scratchB_);
  bool sweeps = a.sweeps && b.sweeps;
  for (int32_t mai : scratchA_) {
    Member& ma = members_[static_cast<size_t>(mai)];
    for (int32_t mbi : scratchB_) {
      Member& mb = members_[static_cast<size_t>(mbi)];
      if (!ma.trigger && !mb.trigger) continue;
      if (!matrix_.Collides(ma.layer, mb.layer)) continue;
      const PlacedShape pa = Placed(ma);
      const PlacedShape pb = Placed(mb);
      const physics::WorldShape& sa = pa.world;
      const physics::WorldShape& sb = pb.world;
      bool hit = physics::Overlap(sa, sb);
      if (!hit && sweeps) {
        glm::vec3 motion = (sa.center - pa.prevCenter) - (sb.center - pb.prevCenter);
        // Shapes that moved together (or hardly at all) were tested where they are.
        if (glm::dot(motion, motion) > kMinSweep * kMinSweep) hit = physics::SweptOverlap(sa, motion, sb);
      }
      if (hit) out.push_back(PairKey(ma.uid, mb.uid));
    }
  }
}

void PhysicsWorld::DropOverlapsOf(uint32_t uid) {
  std::erase_if(overlaps_, [uid](uint64_t k) { return FirstOf(k) == uid || SecondOf(k) == uid; });
}

void PhysicsWorld::Deliver(const std::vector<uint64_t>& exits, const std::vector<uint64_t>& enters) {
  auto colliderOf = [&](uint32_t uid) -> Collider* {
    auto it = byUid_.find(uid);
    return it == byUid_.end() ? nullptr : members_[static_cast<size_t>(it->second)].ref.Get();
  };
  std::vector<Ref<Behaviour>> targets;
  // Tells `self`'s object (and its rigidbody's object) about `other`.
  auto tell = [&](Ref<Collider> self, Ref<Collider> other, bool enter) {
    Collider* s = self.Get();
    if (!s || !other) return;
    targets.clear();
    CollectBehaviours(s->GetGameObject(), targets);
    if (Rigidbody* rb = s->AttachedRigidbody(); rb && &rb->GetGameObject() != &s->GetGameObject())
      CollectBehaviours(rb->GetGameObject(), targets);
    for (auto& t : targets) {
      Behaviour* b = t.Get();
      Collider* o = other.Get();
      if (!b || !o) continue;
      if (enter) {
        b->SendTriggerEnter(*o);
      } else {
        b->SendTriggerExit(*o);
      }
    }
  };
  auto run = [&](const std::vector<uint64_t>& keys, bool enter) {
    for (uint64_t k : keys) {
      // A callback may have disabled either collider: its pairs are then over.
      Collider* a = colliderOf(FirstOf(k));
      Collider* b = colliderOf(SecondOf(k));
      if (!a || !b) continue;
      Ref<Collider> ra(a), rb(b);
      tell(ra, rb, enter);
      tell(rb, ra, enter);
    }
  };
  run(exits, false);
  run(enters, true);
}

void PhysicsWorld::ForEachQueryCandidate(const std::function<bool(const physics::Aabb&)>& groupTest,
                                         uint32_t layerMask, bool hitTriggers,
                                         const std::function<void(Collider&, const physics::WorldShape&)>& fn) {
  Revalidate();
  std::vector<Ref<Collider>> hits;
  for (auto& g : groups_) {
    if (!g.live || g.members.empty()) continue;
    RefreshBounds(g);
    if (!groupTest(physics::TransformAabb(g.localBounds, g.root->LocalToWorld()))) continue;
    for (int32_t mi : g.members) {
      const Member& m = members_[static_cast<size_t>(mi)];
      if (!((layerMask >> (m.layer & 31)) & 1u) || (m.trigger && !hitTriggers)) continue;
      hits.emplace_back(m.collider);
    }
  }
  // Shapes are read fresh; fn may run user code that changes the world.
  for (auto& r : hits)
    if (Collider* c = r.Get()) fn(*c, c->WorldShapeNow());
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  auto all = RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
  if (all.empty()) return false;
  hit = all.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (len < 1e-12f || !(maxDistance >= 0)) return out;
  glm::vec3 dir = direction / len;
  glm::vec3 inv = 1.0f / dir;
  float limit = std::min(maxDistance, 1e30f);
  ForEachQueryCandidate([&](const physics::Aabb& box) { return physics::RayHitsAabb(box, origin, inv, limit); },
                        layerMask, hitTriggers, [&](Collider& c, const physics::WorldShape& s) {
                          RaycastHit h;
                          if (!physics::Raycast(s, origin, dir, limit, h.distance, h.normal)) return;
                          h.collider = &c;
                          h.rigidbody = c.AttachedRigidbody();
                          h.point = origin + dir * h.distance;
                          out.push_back(h);
                        });
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) {
  std::vector<Collider*> out;
  physics::WorldShape probe;
  probe.kind = physics::ShapeKind::Sphere;
  probe.center = center;
  probe.radius = std::max(radius, 0.0f);
  physics::Aabb region = physics::BoundsOf(probe);
  ForEachQueryCandidate([&](const physics::Aabb& box) { return box.Overlaps(region); }, layerMask, hitTriggers,
                        [&](Collider& c, const physics::WorldShape& s) {
                          if (physics::Overlap(probe, s)) out.push_back(&c);
                        });
  return out;
}

}  // namespace engine
