#include "engine/physics/ColliderGroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/FreeSlots.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SolidSolver.h"

namespace engine {
namespace {

glm::mat4 PoseMatrix(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p, 1.0f);
  return m;
}

physics::Lanes ColumnOf(const glm::mat4& m, int c) {
  physics::Lanes l;
  std::memcpy(&l, &m[c], sizeof l);
  return l;
}

}  // namespace

ColliderGroups::~ColliderGroups() {
  for (auto& w : watched_)
    if (w.used && w.t) w.t->SetWatcher(nullptr, 0);
  for (auto& m : members_)
    if (m.collider) m.collider->member_ = -1;
  for (auto& g : groups_)
    if (g.live && g.body) {
      g.body->group_ = -1;
      g.body->body_ = nullptr;
    }
}

size_t ColliderGroups::LiveCount() const {
  size_t n = 0;
  for (const auto& g : groups_) n += g.live ? 1 : 0;
  return n;
}

uint32_t ColliderGroups::UidOf(const Collider& c) const {
  int32_t mi = c.member_;
  if (mi < 0 || static_cast<size_t>(mi) >= members_.size() || members_[static_cast<size_t>(mi)].collider != &c) return 0;
  return members_[static_cast<size_t>(mi)].uid;
}

GroupMember* ColliderGroups::MemberByUid(uint32_t uid) {
  const int32_t* mi = byUid_.Find(uid);
  return mi ? &members_[static_cast<size_t>(*mi)] : nullptr;
}

Rigidbody* ColliderGroups::RegisteredBodyOn(const GameObject& go) const {
  if (dynamicOn_.empty()) return nullptr;
  auto it = dynamicOn_.find(&go);
  return it == dynamicOn_.end() ? nullptr : it->second;
}

int32_t ColliderGroups::NewMember() {
  return ReuseOrGrow(freeMembers_, members_.size(), [&] { members_.emplace_back(); });
}

int32_t ColliderGroups::NewGroup(Transform* root, Rigidbody* body) {
  const int32_t i = ReuseOrGrow(freeGroups_, groups_.size(), [&] {
    groups_.emplace_back();
    poses_.emplace_back();
    boxes_.emplace_back();
  });
  Group& g = groups_[static_cast<size_t>(i)];
  ResetGroup(i);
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

uint32_t ColliderGroups::Watch(Transform& t) {
  if (t.Watcher() == this) return t.WatchSlot();
  const uint32_t slot = ReuseOrGrow(freeWatched_, watched_.size(), [&] { watched_.emplace_back(); });
  watched_[slot] = Watched{&t, 0, -1, -1, true};
  t.SetWatcher(this, slot, false);  // a root's moves are read each step; a link's are heard
  return slot;
}

void ColliderGroups::ReleaseWatch(uint32_t slot) {
  Watched& w = watched_[slot];
  if (!w.used || w.links > 0 || w.rootOf >= 0) return;
  if (w.t) w.t->SetWatcher(nullptr, 0);
  w = Watched{};
  freeWatched_.push_back(slot);
}

void ColliderGroups::MarkDirty(int32_t gi) {
  if (gi < 0) return;
  Group& g = groups_[static_cast<size_t>(gi)];
  if (!g.live || g.dirty) return;
  g.dirty = true;
  dirtyGroups_.push_back(gi);
}

void ColliderGroups::OnWatchedNews(uint32_t slot, Change change) {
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
bool ColliderGroups::IsAnchor(Transform& t) const {
  Transform* p = t.Parent();
  return !p || (!p->Parent() && t.ChildCount() > 0) || movingRoots_.count(&t) > 0;
}

int32_t ColliderGroups::FindOrMakeGroupFor(Collider& c) {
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

void ColliderGroups::ReleaseChain(GroupMember& m) {
  for (const GroupLink& l : m.chain) {
    Watched& w = watched_[l.watch];
    if (--w.links == 0) {
      w.linkGroup = -1;
      if (w.t) w.t->SetWatcherHearsMoves(false);
    }
    ReleaseWatch(l.watch);
  }
  m.chain.clear();
}

void ColliderGroups::BuildChain(GroupMember& m, int32_t gi) {
  ReleaseChain(m);
  Group& g = groups_[static_cast<size_t>(gi)];
  size_t links = 0;  // counted first: a level's colliders each get their chain in one block
  for (Transform* t = &m.collider->GetTransform(); t && t != g.root; t = t->Parent()) ++links;
  m.chain.reserve(links);
  for (Transform* t = &m.collider->GetTransform(); t && t != g.root; t = t->Parent()) {
    uint32_t w = Watch(*t);
    if (watched_[w].links++ == 0) t->SetWatcherHearsMoves(true);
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

void ColliderGroups::AddToGroup(int32_t mi, int32_t gi) {
  GroupMember& m = members_[static_cast<size_t>(mi)];
  Group& g = groups_[static_cast<size_t>(gi)];
  m.group = gi;
  m.slot = static_cast<int32_t>(g.members.size());
  g.members.push_back(mi);
  sweepNews.push_back(gi);
  BuildChain(m, gi);
  physics::Aabb box = physics::BoundsOf(physics::PlaceShape(m.collider->Shape(), m.local));
  g.localBoxes.push_back(box);
  // Kept up to date while a level is built, when the member is at hand, not looked up again
  // in the first step.
  if (!g.boundsDirty) SetLocalBounds(g, g.members.size() == 1 ? box : g.localBounds.Union(box));
  if (g.masksDirty || g.masksVersion != matrix_.Version()) {
    RefreshMasks(g);
  } else {
    AddToMasks(g, m);
  }
  if (!m.trigger) g.bulletDirty = true;
  if (g.body) UpdateInertia(g);
}

void ColliderGroups::RemoveFromGroup(int32_t mi) {
  GroupMember& m = members_[static_cast<size_t>(mi)];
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
  sweepNews.push_back(m.group);
  g.localBoxes.pop_back();
  ReleaseChain(m);
  g.version = ++versionCounter_;
  g.boundsDirty = g.masksDirty = g.refresh = true;
  if (!m.trigger) g.bulletDirty = true;
  if (g.body) UpdateInertia(g);
  m.group = -1;
  m.slot = -1;
}

void ColliderGroups::ReleaseGroupIfEmpty(int32_t gi) {
  Group& g = groups_[static_cast<size_t>(gi)];
  if (!g.live || g.body || !g.members.empty()) return;
  if (g.root) {
    staticGroups_.erase(g.root);
    if (g.movingRoot) movingRoots_.erase(g.root);
  }
  if (solver_) solver_->Release(gi);
  watched_[g.rootWatch].rootOf = -1;
  ReleaseWatch(g.rootWatch);
  FreeGroup(gi);
}

void ColliderGroups::FreeGroup(int32_t gi) {
  ResetGroup(gi);
  freeGroups_.push_back(gi);
}

// A slot made new. Its place in the sweep is kept: the sweep takes it out (or keeps it, for a
// group made in it again) when it next looks at the news.
void ColliderGroups::ResetGroup(int32_t gi) {
  Group& g = groups_[static_cast<size_t>(gi)];
  bool inSweep = g.inSweep;
  int32_t sweepAt = g.sweepAt;
  g = Group{};
  g.index = gi;
  g.inSweep = inSweep;
  g.sweepAt = sweepAt;
  poses_[static_cast<size_t>(gi)] = GroupPoses{};
  boxes_[static_cast<size_t>(gi)] = GroupBoxes{};
  sweepNews.push_back(gi);
}

void ColliderGroups::Register(Collider& c) {
  if (c.member_ >= 0) return;
  int32_t mi = NewMember();
  {
    GroupMember& m = members_[static_cast<size_t>(mi)];
    m = GroupMember{};
    m.collider = &c;
    m.ref = Ref<Collider>(&c);
    m.uid = nextUid_++;
    if (nextUid_ == 0) nextUid_ = 1;
    m.layer = c.Layer();
    m.trigger = c.IsTrigger();
    byUid_.Put(m.uid, mi);
  }
  c.member_ = mi;
  AddToGroup(mi, FindOrMakeGroupFor(c));
}

void ColliderGroups::Unregister(Collider& c) {
  int32_t mi = c.member_;
  if (mi < 0 || static_cast<size_t>(mi) >= members_.size() || members_[static_cast<size_t>(mi)].collider != &c) return;
  GroupMember& m = members_[static_cast<size_t>(mi)];
  byUid_.Erase(m.uid);
  int32_t g = m.group;
  RemoveFromGroup(mi);
  if (g >= 0) ReleaseGroupIfEmpty(g);
  GroupMember& freed = members_[static_cast<size_t>(mi)];
  freed.collider = nullptr;
  freed.ref.Reset();
  freeMembers_.push_back(mi);
  c.member_ = -1;
}

void ColliderGroups::OnColliderChanged(Collider& c) {
  int32_t mi = c.member_;
  if (mi < 0) return;
  GroupMember& m = members_[static_cast<size_t>(mi)];
  Group& g = groups_[static_cast<size_t>(m.group)];
  bool wasSolid = !m.trigger;
  m.layer = c.Layer();
  m.trigger = c.IsTrigger();
  m.placedStep = 0;
  g.localBoxes[static_cast<size_t>(m.slot)] = physics::BoundsOf(physics::PlaceShape(c.Shape(), m.local));
  g.boundsDirty = g.masksDirty = g.refresh = true;
  g.version = ++versionCounter_;
  if (wasSolid || !m.trigger) g.bulletDirty = true;
  if (g.body) UpdateInertia(g);
}

void ColliderGroups::Rehome(int32_t mi) {
  int32_t old = members_[static_cast<size_t>(mi)].group;
  RemoveFromGroup(mi);
  sameGroupPairs = true;
  int32_t g = FindOrMakeGroupFor(*members_[static_cast<size_t>(mi)].collider);
  AddToGroup(mi, g);
  if (old >= 0 && old != g) ReleaseGroupIfEmpty(old);
}

// Only dynamic bodies have groups of their own. A kinematic body's colliders stay in the group
// they would have without it: pieces of an obstacle ride in their road chunk's group until
// they are thrown, and a kinematic body that code moves is split off like any moved object.
void ColliderGroups::RegisterBody(Rigidbody& rb) {
  if (rb.registered_) return;
  rb.registered_ = true;
  if (!rb.isKinematic_) MakeBodyGroup(rb);
}

void ColliderGroups::UnregisterBody(Rigidbody& rb) {
  if (!rb.registered_) return;
  if (rb.group_ >= 0) DropBodyGroup(rb);
  rb.registered_ = false;
}

void ColliderGroups::OnBodyModeChanged(Rigidbody& rb) {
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

void ColliderGroups::MakeBodyGroup(Rigidbody& rb) {
  int32_t gi = NewGroup(&rb.GetTransform(), &rb);
  rb.group_ = gi;
  groups_[static_cast<size_t>(gi)].dynamic = true;
  groups_[static_cast<size_t>(gi)].fresh = true;
  dynamicOn_.emplace(&rb.GetGameObject(), &rb);
  newDynamic = true;
  bodyGroups_.push_back(gi);
  solverNew.push_back(gi);
  for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>(false))
    if (c->member_ >= 0) Rehome(c->member_);
  UpdateInertia(groups_[static_cast<size_t>(gi)]);
}

void ColliderGroups::DropBodyGroup(Rigidbody& rb) {
  int32_t gi = rb.group_;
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
  FreeGroup(gi);
}

void ColliderGroups::UpdateInertia(Group& g) {
  if (!g.body) return;
  // A box around the colliders, about the body's pivot: enough for the tumbling of debris.
  RefreshBounds(g);
  glm::vec3 size = g.members.empty() ? glm::vec3(1.0f) : g.localBounds.max - g.localBounds.min;
  glm::vec3 s2 = size * size;
  g.body->inertia_ = glm::max(glm::vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y) / 12.0f, glm::vec3(1e-4f));
}

void ColliderGroups::AddToMasks(Group& g, const GroupMember& m) {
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

void ColliderGroups::RefreshMasks(Group& g) {
  sweepNews.push_back(g.index);
  g.layers = g.triggerLayers = g.triggerReach = g.solidLayers = g.solidReach = 0;
  g.solids = 0;
  for (int32_t mi : g.members) AddToMasks(g, members_[static_cast<size_t>(mi)]);
  g.masksDirty = false;
  g.masksVersion = matrix_.Version();
}

void ColliderGroups::RefreshBounds(Group& g) {
  if (!g.boundsDirty) return;
  physics::Aabb bounds;
  if (!g.localBoxes.empty()) {
    bounds = g.localBoxes[0];
    for (const auto& b : g.localBoxes) bounds = bounds.Union(b);
  }
  SetLocalBounds(g, bounds);
  g.boundsDirty = false;
}

void ColliderGroups::ValidateGroup(int32_t gi, std::vector<int32_t>& rehome) {
  Group& g = groups_[static_cast<size_t>(gi)];
  g.dirty = false;
  // Its root was destroyed (what is left was parented elsewhere) or a root was put under another.
  if (!g.root || (!g.body && !IsAnchor(*g.root))) {
    rehome.insert(rehome.end(), g.members.begin(), g.members.end());
    return;
  }
  for (size_t s = 0; s < g.members.size(); ++s) {
    int32_t mi = g.members[s];
    GroupMember& m = members_[static_cast<size_t>(mi)];
    bool touched = false;
    for (const GroupLink& l : m.chain) touched |= watched_[l.watch].changed;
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
      const GroupLink& l = m.chain[k];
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
    g.boundsDirty = g.refresh = true;
    if (!m.trigger) g.bulletDirty = true;
  }
}

void ColliderGroups::Revalidate() {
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

const glm::mat4& ColliderGroups::InverseOf(int32_t gi, uint64_t step) {
  Group& g = At(gi);
  if (g.inverseStep != step) {
    g.inverse = physics::InverseOfPlacement(Pose(gi).world);
    g.inverseStep = step;
  }
  return g.inverse;
}

void ColliderGroups::Refresh(Group& g) {
  if (g.masksDirty || g.masksVersion != matrix_.Version()) RefreshMasks(g);
  RefreshBounds(g);
  g.refresh = false;
}

bool ColliderGroups::ReadyNew() {
  if (newGroups_.empty()) return false;
  for (int32_t gi : newGroups_) {
    Group& g = At(gi);
    if (!g.live || g.placed) continue;  // gone again, or met a step: the first step places it
    Refresh(g);
    if (g.members.empty()) continue;
    physics::Aabb box = physics::TransformAabb(g.localBounds, g.root->LocalToWorld());
    Boxes(gi).min = physics::LanesOf(box.min);
    Boxes(gi).max = physics::LanesOf(box.max);
  }
  newGroups_.clear();
  return true;
}

void ColliderGroups::SetLocalBounds(Group& g, const physics::Aabb& bounds) {
  g.localBounds = bounds;
  g.endKnown = false;
  GroupBoxes& b = Boxes(g.index);
  b.localMin = physics::LanesOf(bounds.min);
  b.localMax = physics::LanesOf(bounds.max);
}

// Its boxes for this step, swept from where the last step left it. Inlined into the sync: it is
// most of what a step does for a group that only slides along (a road chunk).
inline void ColliderGroups::BoxGroup(int32_t gi) {
  Group& g = groups_[static_cast<size_t>(gi)];
  if (g.members.empty()) {
    g.endKnown = false;
    return;
  }
  using physics::Lanes;
  GroupPose p = Pose(gi);
  GroupBoxes& b = boxes_[static_cast<size_t>(gi)];
  Lanes endMin, endMax;
  Lanes c0 = ColumnOf(p.world, 0), c1 = ColumnOf(p.world, 1), c2 = ColumnOf(p.world, 2);
  Lanes t = ColumnOf(p.world, 3);
  // Unturned and unscaled (a road chunk): the box only moves. (The columns' last lanes are 0.)
  auto unturned = (c0 == Lanes{1, 0, 0, 0}) & (c1 == Lanes{0, 1, 0, 0}) & (c2 == Lanes{0, 0, 1, 0});
  if (physics::AllLanes(unturned)) {
    endMin = b.localMin + t;
    endMax = b.localMax + t;
  } else {
    physics::Aabb end = physics::TransformAabb(g.localBounds, p.world);
    endMin = physics::LanesOf(end.min);
    endMax = physics::LanesOf(end.max);
  }
  if (!g.sweeps) {
    b.min = endMin;
    b.max = endMax;
  } else if (g.endKnown) {
    // Where the last step left it is where this one starts: its box is known already.
    b.min = physics::MinOf(endMin, b.endMin);
    b.max = physics::MaxOf(endMax, b.endMax);
  } else {
    physics::Aabb start = physics::TransformAabb(g.localBounds, p.prevWorld);
    b.min = physics::MinOf(endMin, physics::LanesOf(start.min));
    b.max = physics::MaxOf(endMax, physics::LanesOf(start.max));
  }
  b.endMin = endMin;
  b.endMax = endMax;
  g.endKnown = true;
  if (g.sweepAt >= 0) sweepKeys[static_cast<size_t>(g.sweepAt)] = {b.min[0], b.max[0]};
  widestX_ = std::max(widestX_, b.max[0] - b.min[0]);
  // What bounds the look for solids near a body: how far a root moved.
  maxMotionX_ = std::max(maxMotionX_, std::abs(t[0] - p.prevWorld[3].x));
}

// Reads every group's root, and boxes the groups the solver does not move: one walk of the
// table. Bodies are boxed after the solver has moved them.
void ColliderGroups::Sync() {
  parity_ ^= 1;  // last step's poses are the previous ones now
  newGroups_.clear();  // the step places them all
  Revalidate();
  // Groups under a transform teleported since the last step are placed, not swept.
  const bool teleports = seenPlacements_ != Transform::Placements();
  const bool matrixChanged = seenMatrix_ != matrix_.Version();
  seenMatrix_ = matrix_.Version();
  maxMotionX_ = 0;
  widestX_ = 0;
  const size_t n = groups_.size();  // nothing below makes or frees a group
  if (shortcuts && !teleports && !matrixChanged) {
    // Most of a road only slides: read, boxed and keyed here, with what the walk needs at hand
    // and no call on the way; the rest is out of line, and what it widens goes there.
    GroupPoses* poses = poses_.data();
    GroupBoxes* boxes = boxes_.data();
    SweepKey* keys = sweepKeys.data();
    const unsigned now = parity_, before = parity_ ^ 1;
    Group* groups = groups_.data();
    physics::Lanes ahead{}, behind{}, span{};
    for (size_t i = 0; i < n; ++i) {
      Group& g = groups[i];
      if (Slides(g) && SlideAlong(g, poses[i].at[now], poses[i].at[before], boxes[i], keys, ahead, behind, span))
        continue;
      if (!g.live) continue;
      maxMotionX_ = std::max({maxMotionX_, ahead[0], -behind[0]});
      widestX_ = std::max(widestX_, span[0]);
      if (Slides(g)) {
        SlideGroup(g, i);
      } else {
        SyncGroup(i, false, false);
      }
      ahead = behind = span = physics::Lanes{};
    }
    maxMotionX_ = std::max({maxMotionX_, ahead[0], -behind[0]});
    widestX_ = std::max(widestX_, span[0]);
  } else {
    for (size_t i = 0; i < n; ++i)
      if (groups_[i].live) SyncGroup(i, teleports, matrixChanged);
  }
  seenPlacements_ = Transform::Placements();
}

void ColliderGroups::SyncGroup(size_t i, bool teleports, bool matrixChanged) {
  Group& g = groups_[i];
  auto gi = static_cast<int32_t>(i);
  GroupPose p = Pose(gi);
  g.plainAxes = false;
  g.sweeps = g.placed;
  if (teleports)
    for (Transform* t = g.root; t && g.sweeps; t = t->Parent())
      if (t->PlacedStamp() > seenPlacements_) g.sweeps = false;
  if (g.flewAlone && g.sweeps && g.dynamic) {
    // Debris flying alone is likely to go on so: its start is where the last step left it,
    // and the Bullet pass reads its root when it flies alone no longer.
    p.world = p.prevWorld;
    g.worldStale = true;
  } else {
    const glm::mat4& w = g.root->LocalToWorld();
    p.world = w;
    if (!g.sweeps) p.prevWorld = w;
    g.worldStale = false;
  }
  g.placed = true;
  if (g.refresh || matrixChanged) Refresh(g);
  if (!g.dynamic) BoxGroup(gi);
}

// The sync of a group that met steps before, with nothing to work out again and no body, as
// BoxGroup would do it: while its root's axes stand and neither turn nor scale (a road chunk),
// only the root's position is read and copied, without working out the root's matrix. False,
// with nothing done, when they do not.
inline bool ColliderGroups::SlideAlong(Group& g, glm::mat4& now, const glm::mat4& before, GroupBoxes& b,
                                       SweepKey* keys, physics::Lanes& ahead, physics::Lanes& behind,
                                       physics::Lanes& span) {
  using physics::Lanes;
  glm::vec3 position;
  uint64_t axes = 0;
  if (!g.plainAxes || !g.root->PositionOnStandingAxes(position, axes) || axes != g.axesSeen) return false;
  const Lanes t{position.x, position.y, position.z, 1.0f};
  std::memcpy(&now[3], &t, sizeof t);
  g.sweeps = true;
  g.worldStale = false;
  const Lanes endMin = b.localMin + t, endMax = b.localMax + t;
  const Lanes min = physics::MinOf(endMin, b.endMin), max = physics::MaxOf(endMax, b.endMax);
  b.min = min;
  b.max = max;
  b.endMin = endMin;
  b.endMax = endMax;
  keys[static_cast<size_t>(g.sweepAt)] = {min[0], max[0]};
  span = physics::MaxOf(span, max - min);
  const Lanes d = t - ColumnOf(before, 3);
  ahead = physics::MaxOf(ahead, d);
  behind = physics::MinOf(behind, d);
  return true;
}

// The same when the root's matrix must be read: its axes changed, or are not in both poses
// yet, or turn. Both poses come to hold the axes, so that the next steps read the position alone.
void ColliderGroups::SlideGroup(Group& g, size_t i) {
  using physics::Lanes;
  GroupPoses& poses = poses_[i];
  glm::mat4& now = poses.at[parity_];
  const glm::mat4& w = g.root->LocalToWorld();
  now = w;
  const uint64_t axes = g.root->AxesVersion();
  if (axes == g.axesSeen) {
    g.plainAxes = g.unturned;  // the last step's pose holds them too
  } else {
    g.axesSeen = axes;
    g.plainAxes = false;
    auto unturned = (ColumnOf(w, 0) == Lanes{1, 0, 0, 0}) & (ColumnOf(w, 1) == Lanes{0, 1, 0, 0}) &
                    (ColumnOf(w, 2) == Lanes{0, 0, 1, 0});
    g.unturned = physics::AllLanes(unturned);
  }
  g.sweeps = true;
  g.worldStale = false;
  GroupBoxes& b = boxes_[i];
  const Lanes t = ColumnOf(now, 3);
  Lanes endMin, endMax;
  if (g.unturned) {
    endMin = b.localMin + t;
    endMax = b.localMax + t;
  } else {
    physics::Aabb end = physics::TransformAabb(g.localBounds, now);
    endMin = physics::LanesOf(end.min);
    endMax = physics::LanesOf(end.max);
  }
  Lanes min = physics::MinOf(endMin, b.endMin), max = physics::MaxOf(endMax, b.endMax);
  b.min = min;
  b.max = max;
  b.endMin = endMin;
  b.endMax = endMax;
  sweepKeys[static_cast<size_t>(g.sweepAt)] = {min[0], max[0]};
  widestX_ = std::max(widestX_, max[0] - min[0]);
  maxMotionX_ = std::max(maxMotionX_, std::abs(t[0] - poses.at[parity_ ^ 1][3].x));
}

void ColliderGroups::BoxBodies() {
  for (int32_t gi : bodyGroups_) {
    ReadWorld(gi);
    BoxGroup(gi);
  }
}

}  // namespace engine
