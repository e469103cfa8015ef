#include "engine/physics/TriggerSweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr float kMinSweep = 1e-3f;
// How near a dynamic body's box must come to a resting solid's before Bullet needs that solid.
constexpr float kSolidMargin = 0.5f;

bool SamePose(const glm::mat4& a, const glm::mat4& b, int fromColumn = 0) {
  for (int c = fromColumn; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      if (std::abs(a[c][r] - b[c][r]) > 1e-4f * std::max(1.0f, std::abs(a[c][r]))) return false;
  return true;
}

// Axes that neither turn nor scale (a road chunk's, most sensors').
bool Unturned(const glm::mat4& m) {
  using physics::Lanes;
  Lanes m0, m1, m2;
  std::memcpy(&m0, &m[0], sizeof m0);
  std::memcpy(&m1, &m[1], sizeof m1);
  std::memcpy(&m2, &m[2], sizeof m2);
  return physics::AllLanes((m0 == Lanes{1, 0, 0, 0}) & (m1 == Lanes{0, 1, 0, 0}) & (m2 == Lanes{0, 0, 1, 0}));
}

glm::vec3 StepMotion(GroupPose p) { return glm::vec3(p.world[3]) - glm::vec3(p.prevWorld[3]); }

}  // namespace

namespace {

// The first place from `i` on whose left edge lies left of the one before it, or `n`.
size_t FirstUnsorted(const ColliderGroups::SweepKey* keys, size_t i, size_t n) {
  const ColliderGroups::SweepKey* end = keys + n;
  for (const ColliderGroups::SweepKey* k = keys + i; k < end; ++k)
    if (k[-1].minX > k->minX) return static_cast<size_t>(k - keys);
  return n;
}

}  // namespace

// One order serves both looks: every group that holds colliders, sorted by the left edge of its
// swept box, which no box that either look reads starts left of. (Only groups that hold a
// trigger or that some trigger collides with can make a pair; those that hold solids may be
// near a body.) Boxes move little from one step to the next, so last step's order is nearly
// sorted already; the groups that came, went or changed since are looked at one by one.
void TriggerSweep::UpdateOrder() {
  auto& keys = groups_.sweepKeys;
  auto& news = groups_.sweepNews;
  size_t added = 0;
  if (!news.empty()) {
    // Layers some trigger collides with: worked out again from all groups now and then, and
    // between times widened by the groups that changed (a layer too many only costs a test).
    uint32_t reached = reached_;
    if (news.size() > order_.size() / 4 + 16) {
      reached = 0;
      for (size_t gi = 0; gi < groups_.Size(); ++gi) {
        const Group& g = groups_.At(static_cast<int32_t>(gi));
        if (g.live) reached |= g.triggerReach;
      }
    } else {
      for (int32_t gi : news) {
        const Group& g = groups_.At(gi);
        if (g.live) reached |= g.triggerReach;
      }
    }
    auto entry = [&](Group& g) {
      g.triggerSide = g.triggerLayers != 0 || (g.layers & reached_) != 0;
      return Entry{g.layers, g.triggerReach, g.index, g.triggerSide, g.solids > 0, g.dynamic && g.solids > 0};
    };
    if (reached != reached_) {
      reached_ = reached;
      holders_.fill(0);
      seekers_.fill(0);
      for (Entry& e : order_) {
        e = entry(groups_.At(e.group));
        Count(e, 1);
      }
      probesKnown_ = false;
    }
    bool removed = false;
    for (int32_t gi : news) {
      Group& g = groups_.At(gi);
      bool wanted = g.live && !g.members.empty();
      if (g.inSweep && wanted) {
        Entry& e = order_[static_cast<size_t>(g.sweepAt)];
        Count(e, -1);
        e = entry(g);
        Count(e, 1);
      } else if (wanted) {
        g.inSweep = true;
        g.sweepAt = static_cast<int32_t>(order_.size());
        order_.push_back(entry(g));
        Count(order_.back(), 1);
        const GroupBoxes& b = groups_.Boxes(gi);
        keys.push_back({b.min[0], b.max[0]});
        groups_.WidenX(b.max[0] - b.min[0]);
        ++added;
      } else if (g.inSweep) {
        Count(order_[static_cast<size_t>(g.sweepAt)], -1);
        order_[static_cast<size_t>(g.sweepAt)].group = -1;
        g.inSweep = false;
        g.sweepAt = -1;
        removed = true;
      }
    }
    if (removed) {
      size_t kept = 0;
      for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i].group < 0) continue;
        order_[kept] = order_[i];
        keys[kept] = keys[i];
        groups_.At(order_[kept].group).sweepAt = static_cast<int32_t>(kept);
        ++kept;
      }
      order_.resize(kept);
      keys.resize(kept);
    }
    UpdateProbes(news);
    news.clear();
  }
  if (added > 16) {  // a level just built: far from sorted
    std::vector<size_t> by(order_.size());
    for (size_t i = 0; i < by.size(); ++i) by[i] = i;
    std::sort(by.begin(), by.end(), [&](size_t a, size_t b) { return keys[a].minX < keys[b].minX; });
    std::vector<Entry> order(order_.size());
    std::vector<ColliderGroups::SweepKey> sorted(keys.size());
    for (size_t i = 0; i < by.size(); ++i) {
      order[i] = order_[by[i]];
      sorted[i] = keys[by[i]];
      groups_.At(order[i].group).sweepAt = static_cast<int32_t>(i);
    }
    order_.swap(order);
    keys.swap(sorted);
    return;
  }
  const size_t n = order_.size();
  for (size_t i = FirstUnsorted(keys.data(), 1, n); i < n; i = FirstUnsorted(keys.data(), i + 1, n)) {
    Entry e = order_[i];
    ColliderGroups::SweepKey k = keys[i];
    size_t j = i;
    for (; j > 0 && keys[j - 1].minX > k.minX; --j) {
      order_[j] = order_[j - 1];
      keys[j] = keys[j - 1];
      groups_.At(order_[j].group).sweepAt = static_cast<int32_t>(j);
    }
    order_[j] = e;
    keys[j] = k;
    groups_.At(e.group).sweepAt = static_cast<int32_t>(j);
  }
}

void TriggerSweep::Count(const Entry& e, int by) {
  if (!e.trigger) return;
  for (uint32_t bits = e.layers; bits; bits &= bits - 1) holders_[static_cast<size_t>(__builtin_ctz(bits))] += by;
  for (uint32_t bits = e.triggerReach; bits; bits &= bits - 1)
    seekers_[static_cast<size_t>(__builtin_ctz(bits))] += by;
}

// Every pair of entries meets through some layer that one reaches and the other holds; taking
// for each layer the side with fewer entries, every pair has a probe on one side at least.
void TriggerSweep::UpdateProbes(const std::vector<int32_t>& changed) {
  uint32_t reach = 0, hold = 0;
  for (size_t b = 0; b < 32; ++b) {
    if (holders_[b] == 0 || seekers_[b] == 0) continue;
    (seekers_[b] <= holders_[b] ? reach : hold) |= 1u << b;
  }
  if (isProbe_.size() < groups_.Size()) isProbe_.resize(groups_.Size(), 0);
  auto set = [&](int32_t gi, bool probe) {
    uint8_t& listed = isProbe_[static_cast<size_t>(gi)];
    if (probe == (listed != 0)) return;
    listed = probe ? 1 : 0;
    if (probe) {
      probes_.push_back(gi);
    } else {
      probes_.erase(std::find(probes_.begin(), probes_.end(), gi));
    }
  };
  if (!probesKnown_ || reach != probeReach_ || hold != probeHold_) {
    probeReach_ = reach;
    probeHold_ = hold;
    for (int32_t gi : probes_) isProbe_[static_cast<size_t>(gi)] = 0;
    probes_.clear();
    for (const Entry& e : order_) set(e.group, IsProbe(e));
    probesKnown_ = true;
    return;
  }
  for (int32_t gi : changed) {
    const Group& g = groups_.At(gi);
    set(gi, g.inSweep && IsProbe(order_[static_cast<size_t>(g.sweepAt)]));
  }
}

void TriggerSweep::TestPair(size_t i, size_t j, std::vector<uint64_t>& out) {
  const Entry& a = order_[i];
  const Entry& b = order_[j];
  if (!b.trigger || (!(a.triggerReach & b.layers) && !(b.triggerReach & a.layers))) return;
  if (!groups_.Boxes(a.group).Box().Overlaps(groups_.Boxes(b.group).Box())) return;
  int32_t ai = std::min(a.group, b.group);
  int32_t bi = std::max(a.group, b.group);
  const Group& ga = groups_.At(ai);
  const Group& gb = groups_.At(bi);
  const glm::mat4& wa = groups_.Pose(ai).world;
  const glm::mat4& wb = groups_.Pose(bi).world;
  // Of two unturned, unscaled groups, the one's pose in the other's space is the difference of
  // their positions, as the product would give it; only the positions are compared.
  const bool plain = shortcuts && Unturned(wa) && Unturned(wb);
  glm::mat4 relative(1.0f);
  if (plain) {
    relative[3] = glm::vec4(glm::vec3(wb[3]) - glm::vec3(wa[3]), 1.0f);
  } else {
    relative = groups_.InverseOf(ai, step_) * wb;
  }
  PairCache& cache = pairCache_[PairKey(static_cast<uint32_t>(ai), static_cast<uint32_t>(bi))];
  // Two groups that keep their places towards each other (neighbouring road chunks) overlap
  // as they did in the last step.
  if (cache.step + 1 == step_ && cache.versionA == ga.version && cache.versionB == gb.version &&
      cache.matrixVersion == matrix_.Version() && SamePose(cache.relative, relative, plain && cache.plain ? 3 : 0)) {
    out.insert(out.end(), cache.pairs.begin(), cache.pairs.end());
    cache.step = step_;
    return;
  }
  size_t before = out.size();
  CollideGroups(ai, bi, out);
  cache.pairs.assign(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
  cache.relative = relative;
  cache.plain = plain;
  cache.versionA = ga.version;
  cache.versionB = gb.version;
  cache.matrixVersion = matrix_.Version();
  cache.step = step_;
}

namespace {

// How far left of `x` an entry may start and still reach it, with room for the rounding of the
// widths it was worked out from.
float ReachLeft(float x, float width) { return x - (width * 1.0001f + 1e-4f * (1 + std::abs(x))); }

}  // namespace

void TriggerSweep::FindPairs(uint64_t step, std::vector<uint64_t>& out) {
  step_ = step;
  if ((step_ & 63) == 0)
    std::erase_if(pairCache_, [&](const auto& entry) { return entry.second.step + 1 < step_; });
  UpdateOrder();
  const auto& keys = groups_.sweepKeys;
  const size_t n = order_.size();
  // The widest box keyed this step: every box in the order was, by the sync or just now.
  const float maxWidth = groups_.WidestX();
  const bool bounded = maxWidth < std::numeric_limits<float>::infinity();
  // A resting solid looks for what is near it only when a body with solids is ahead of it in
  // the order and within reach: only the stretch left of each body is looked at, in the
  // order's order. (Last step's places, sorted again: they move little.)
  bodyAt_.clear();
  for (int32_t gi : groups_.BodyGroups()) {
    const Group& g = groups_.At(gi);
    if (g.inSweep && g.solids > 0) bodyAt_.push_back(static_cast<size_t>(g.sweepAt));
  }
  std::sort(bodyAt_.begin(), bodyAt_.end());
  // No pair of solids closes in faster along x than twice the fastest root moved.
  const float reachAll = 4 * groups_.MaxMotionX() + kSolidMargin;
  size_t from = 0;  // just past the last body
  for (size_t at : bodyAt_) {
    const float bodyKey = keys[at].minX;
    size_t i = from;
    if (shortcuts && bounded) {
      const float lo = ReachLeft(bodyKey - reachAll, maxWidth);
      for (i = at; i > from && !(keys[i - 1].minX < lo); --i) {
      }
    }
    for (; i < at; ++i)
      if (order_[i].solid && keys[i].maxX + reachAll >= bodyKey) FindSolidsNear(i);
    FindSolidsNear(at);
    from = at + 1;
  }

  if (shortcuts && bounded && probesKnown_ && probes_.size() * 8 <= n) {
    for (int32_t gi : probes_) {
      const auto p = static_cast<size_t>(groups_.At(gi).sweepAt);
      const float minX = keys[p].minX, maxX = keys[p].maxX;
      // Left of it, those that are no probes themselves (a probe finds the probes right of it).
      const float lo = ReachLeft(minX, maxWidth);
      for (size_t q = p; q > 0 && !(keys[q - 1].minX < lo); --q) {
        const Entry& b = order_[q - 1];
        if (!b.trigger || IsProbe(b) || minX > keys[q - 1].maxX) continue;
        TestPair(q - 1, p, out);
      }
      for (size_t q = p + 1; q < n && !(keys[q].minX > maxX); ++q) TestPair(p, q, out);
    }
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!order_[i].trigger) continue;
    const float maxX = keys[i].maxX;
    for (size_t j = i + 1; j < n && !(keys[j].minX > maxX); ++j) TestPair(i, j, out);
  }
}

// Solids that a dynamic body may reach by the next step, and the bodies that may reach them,
// are what Bullet steps. The rest wait outside it: resting solids stand still and bodies out
// of reach of any solid fly on their own, so a road of kinematic pieces and the debris thrown
// off it cost the solver nothing while they are apart. Near means that from where this step
// left them, twice the pair's own relative motion of this step along each axis, plus a margin,
// closes the gap: debris falling side by side, however fast, is not near. Each pair is looked
// for from the one of the two that comes first in the order (at `at`), forwards.
void TriggerSweep::FindSolidsNear(size_t at) {
  const int32_t ai = order_[at].group;
  const Group& a = groups_.At(ai);
  const physics::Aabb aBox = groups_.Boxes(ai).EndBox();
  const glm::vec3 aMotion = StepMotion(groups_.Pose(ai));
  // The sweep runs along x, so what bounds it is how fast solids close in along x.
  const float limit = aBox.max.x + 2 * (std::abs(aMotion.x) + groups_.MaxMotionX()) + kSolidMargin;
  const auto& keys = groups_.sweepKeys;
  for (size_t j = at + 1; j < order_.size() && keys[j].minX <= limit; ++j) {
    const Entry& e = order_[j];
    if (!e.solid || !(a.dynamic || e.body)) continue;
    const Group& b = groups_.At(e.group);
    if (!(a.solidReach & b.solidLayers)) continue;
    glm::vec3 reach = 2.0f * glm::abs(aMotion - StepMotion(groups_.Pose(e.group))) + kSolidMargin;
    if (physics::Aabb{aBox.min - reach, aBox.max + reach}.Overlaps(groups_.Boxes(e.group).EndBox()))
      MarkNear(ai, e.group);
  }
}

void TriggerSweep::MarkNear(int32_t a, int32_t b) {
  for (int32_t gi : {a, b}) {
    Group& g = groups_.At(gi);
    g.nearStep = step_;
    if (g.bullet < 0) groups_.solverNew.push_back(gi);
  }
}

void TriggerSweep::FindNearNewBodies(float dt, uint64_t step) {
  step_ = step;
  groups_.newDynamic = false;
  scratchA_.clear();
  for (int32_t gi : groups_.BodyGroups()) {
    Group& g = groups_.At(gi);
    if (!g.live || !g.fresh) continue;
    g.fresh = false;
    if (g.body && g.solids > 0) scratchA_.push_back(gi);
  }
  if (scratchA_.empty()) return;
  std::sort(scratchA_.begin(), scratchA_.end());  // as the table lists them
  // Each new body's box, widened by how far it may go in this step, and what they span together.
  bodyBoxes_.clear();
  physics::Aabb all;
  for (int32_t gi : scratchA_) {
    const Group& g = groups_.At(gi);
    glm::vec3 velocity = g.body->Velocity() + g.body->pendingForce_ * dt;
    float reach = 2 * glm::length(velocity) * dt + kSolidMargin;
    physics::Aabb box = physics::TransformAabb(g.localBounds, groups_.Pose(gi).world).Expanded(reach);
    all = bodyBoxes_.empty() ? box : all.Union(box);
    bodyBoxes_.push_back(box);
  }
  // Every solid where it is now, widened by how far it moved in the last step (how far it may
  // go in this one). A group that is not dynamic was boxed by the sync, around where it is now:
  // one that is nowhere near the new bodies is passed over without working out its box.
  scratchB_.clear();
  nearBoxes_.clear();
  for (size_t i = 0; i < groups_.Size(); ++i) {
    auto si = static_cast<int32_t>(i);
    const Group& s = groups_.At(si);
    if (!s.live || s.solids == 0) continue;
    groups_.ReadWorld(si);
    GroupPose p = groups_.Pose(si);
    const float widen = 2 * glm::length(StepMotion(p));
    if (shortcuts && !s.dynamic && !all.Overlaps(groups_.Boxes(si).Box().Expanded(widen))) continue;
    scratchB_.push_back(si);
    nearBoxes_.push_back(physics::TransformAabb(s.localBounds, p.world).Expanded(widen));
  }
  for (size_t b = 0; b < scratchA_.size(); ++b) {
    const int32_t gi = scratchA_[b];
    const Group& g = groups_.At(gi);
    for (size_t k = 0; k < scratchB_.size(); ++k) {
      const Group& s = groups_.At(scratchB_[k]);
      if (scratchB_[k] == gi || !(g.solidReach & s.solidLayers) || !bodyBoxes_[b].Overlaps(nearBoxes_[k])) continue;
      MarkNear(gi, scratchB_[k]);
    }
  }
}

void TriggerSweep::KeepSameGroupPairs(const std::vector<uint64_t>& last, std::vector<uint64_t>& out) {
  bool any = false;
  for (uint64_t k : last) {
    GroupMember* a = groups_.MemberByUid(FirstOf(k));
    GroupMember* b = groups_.MemberByUid(SecondOf(k));
    if (!a || !b || a->group < 0 || a->group != b->group) continue;
    any = true;
    if (physics::Overlap(Placed(*a).world, Placed(*b).world)) out.push_back(k);
  }
  groups_.sameGroupPairs = any;
}

void TriggerSweep::CollideGroups(int32_t ai, int32_t bi, std::vector<uint64_t>& out) {
  // Members of `self` that may touch `other`: their boxes in self's space against other's swept
  // box, widened by self's own motion.
  auto candidates = [&](int32_t self, int32_t other, std::vector<int32_t>& found) {
    found.clear();
    const Group& s = groups_.At(self);
    const Group& o = groups_.At(other);
    float reach = 0;
    if (s.sweeps) reach = glm::length(StepMotion(groups_.Pose(self)));
    physics::Aabb region =
        physics::TransformAabb(groups_.Boxes(other).Box().Expanded(reach), groups_.InverseOf(self, step_));
    for (size_t k = 0; k < s.members.size(); ++k) {
      const GroupMember& m = groups_.Member(s.members[k]);
      uint32_t wants = m.trigger ? o.layers : o.triggerLayers;
      if (!(matrix_.Row(m.layer) & wants)) continue;
      if (s.localBoxes[k].Overlaps(region)) found.push_back(s.members[k]);
    }
  };
  candidates(ai, bi, scratchA_);
  if (scratchA_.empty()) return;
  candidates(bi, ai, scratchB_);
  bool sweeps = groups_.At(ai).sweeps && groups_.At(bi).sweeps;
  for (int32_t mai : scratchA_) {
    GroupMember& ma = groups_.Member(mai);
    for (int32_t mbi : scratchB_) {
      GroupMember& mb = groups_.Member(mbi);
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

TriggerSweep::PlacedShape TriggerSweep::Placed(GroupMember& m) {
  if (placedFor_ != step_) {
    placed_.clear();
    placedFor_ = step_;
  }
  if (m.placedStep == step_) return placed_[static_cast<size_t>(m.placed)];
  GroupPose p = groups_.Pose(m.group);
  const physics::LocalShape shape = m.collider->Shape();
  PlacedShape placed{physics::PlaceShape(shape, p.world * m.local),
                     glm::vec3(p.prevWorld * (m.local * glm::vec4(shape.center, 1.0f)))};
  m.placed = static_cast<int32_t>(placed_.size());
  m.placedStep = step_;
  placed_.push_back(placed);
  return placed;
}

}  // namespace engine
