// The world's queries: rays and spheres against the colliders where their transforms are now.
#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Works in two passes: it gathers the members that pass the layer and trigger filters from groups
// whose box passes groupTest, then hands each one's shape to fn. The box is a coarse test, so fn
// must still test the shape itself.
void PhysicsWorld::ForEachQueryCandidate(const std::function<bool(const physics::Aabb&)>& groupTest,
                                         uint32_t layerMask, bool hitTriggers,
                                         const std::function<void(Collider&, const physics::WorldShape&)>& fn) {
  // Settles pending moves and reparentings first, so that members are in their right groups before
  // boxes are tested.
  groups_.Revalidate();
  // Filled before the first call of fn, so no group list is being walked while fn runs; a collider
  // gone by its turn is skipped.
  std::vector<Ref<Collider>> hits;
  for (size_t gi = 0; gi < groups_.Size(); ++gi) {
    Group& g = groups_.At(static_cast<int32_t>(gi));
    if (!g.live || g.members.empty()) continue;
    groups_.RefreshBounds(g);
    // Uses the root's pose as it is now, not the one kept from the last step.
    if (!groupTest(physics::TransformAabb(g.localBounds, g.root->LocalToWorld()))) continue;
    for (int32_t mi : g.members) {
      const GroupMember& m = groups_.Member(mi);
      if (!((layerMask >> (m.layer & 31)) & 1u) || (m.trigger && !hitTriggers)) continue;
      hits.emplace_back(m.collider);
    }
  }
  // Shapes are read fresh; fn may run user code that changes the world.
  for (auto& r : hits)
    if (Collider* c = r.Get()) fn(*c, c->WorldShapeNow());
}

// Gathers and sorts every hit, then takes the first, so it costs as much as RaycastAll.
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
  // The negated comparison turns away a NaN distance as well as a negative one.
  if (len < 1e-12f || !(maxDistance >= 0)) return out;
  glm::vec3 dir = direction / len;
  // A zero component becomes infinite: straight down gives (inf, -1, inf).
  glm::vec3 inv = 1.0f / dir;
  float limit = std::min(maxDistance, 1e30f);
  ForEachQueryCandidate([&](const physics::Aabb& box) { return physics::RayHitsAabb(box, origin, inv, limit); },
                        layerMask, hitTriggers, [&](Collider& c, const physics::WorldShape& s) {
                          RaycastHit h;
                          if (!physics::Raycast(s, origin, dir, limit, h.distance, h.normal)) return;
                          h.collider = &c;
                          h.rigidbody = c.AttachedRigidbody();
                          // `dir` has unit length, so distances are in world units: direction (0,
                          // -2, 0) meeting a floor 3 below gives 3, not 1.5.
                          h.point = origin + dir * h.distance;
                          out.push_back(h);
                        });
  // Stable, so hits at equal distance keep the order they were gathered in.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) {
  std::vector<Collider*> out;
  physics::WorldShape probe;
  probe.kind = physics::ShapeKind::Sphere;
  probe.center = center;
  // A negative radius counts as 0.
  probe.radius = std::max(radius, 0.0f);
  physics::Aabb region = physics::BoundsOf(probe);
  // Groups are picked by the sphere's bounding box, whose corners lie outside the sphere, so
  // Overlap decides for each shape.
  ForEachQueryCandidate([&](const physics::Aabb& box) { return box.Overlaps(region); }, layerMask, hitTriggers,
                        [&](Collider& c, const physics::WorldShape& s) {
                          if (physics::Overlap(probe, s)) out.push_back(&c);
                        });
  return out;
}

}  // namespace engine
