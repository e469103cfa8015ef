/*
 * Turns a step's overlapping pairs into enter and exit calls by comparing two sorted key lists.
 * The stored list is replaced before the first call, so DropOverlapsOf, if called from a callback,
 * edits the new list while the loops walk exits_ and enters_. Colliders are looked up by uid for
 * each pair, since an earlier call may have removed them.
 */
#include "engine/physics/TriggerDelivery.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGroups.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerSweep.h"

namespace engine {
namespace {

void CollectBehaviours(GameObject& go, std::vector<Ref<Behaviour>>& out) {
  for (const auto& c : go.Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
}

}  // namespace

void TriggerDelivery::Deliver(std::vector<uint64_t>& now, ColliderGroups& groups) {
  if (now.empty() && overlaps_.empty()) return;  // nothing met, now or before
  // set_difference needs both lists sorted, and counts repeats: {5, 5} against a stored {5} would
  // give a second enter for 5.
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  exits_.clear();
  enters_.clear();
  std::set_difference(overlaps_.begin(), overlaps_.end(), now.begin(), now.end(), std::back_inserter(exits_));
  std::set_difference(now.begin(), now.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(enters_));
  // With {1, 2} stored and {2, 3} new, 1 exits and 3 enters; the caller's vector is left holding
  // {1, 2}.
  overlaps_.swap(now);
  if (exits_.empty() && enters_.empty()) return;

  auto colliderOf = [&](uint32_t uid) -> Collider* {
    GroupMember* m = groups.MemberByUid(uid);
    return m ? m->ref.Get() : nullptr;
  };
  std::vector<Ref<Behaviour>> targets;
  // Tells `self`'s object (and its rigidbody's object) about `other`.
  auto tell = [&](Ref<Collider> self, Ref<Collider> other, bool enter) {
    Collider* s = self.Get();
    if (!s || !other) return;
    targets.clear();
    CollectBehaviours(s->GetGameObject(), targets);
    // A rigidbody on the collider's own object is skipped, or its behaviours would be told twice.
    if (Rigidbody* rb = s->AttachedRigidbody(); rb && &rb->GetGameObject() != &s->GetGameObject())
      CollectBehaviours(rb->GetGameObject(), targets);
    for (auto& t : targets) {
      // Both are resolved again for each target, as the call before may have destroyed either.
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
  run(exits_, false);
  run(enters_, true);
}

void TriggerDelivery::DropOverlapsOf(uint32_t uid) {
  // Erasing keeps the rest in order, as the next Deliver needs.
  std::erase_if(overlaps_, [uid](uint64_t k) { return FirstOf(k) == uid || SecondOf(k) == uid; });
}

}  // namespace engine
