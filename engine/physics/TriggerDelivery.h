#pragma once
// The trigger calls of a step: this step's overlapping pairs against the last step's, then
// OnTriggerExit and OnTriggerEnter on every behaviour of both objects (and of the rigidbody's
// object when that is another one). A callback may create, disable or destroy anything: a
// collider disabled by one ends its pairs, with no more calls for them.
#include <cstdint>
#include <vector>

namespace engine {

class ColliderGroups;

class TriggerDelivery {
 public:
  // `now`: the pairs that overlap in this step, unsorted and maybe twice; taken as the new
  // overlaps. Exits are called first, then enters.
  void Deliver(std::vector<uint64_t>& now, ColliderGroups& groups);
  // A collider that goes away ends its pairs with no call.
  void DropOverlapsOf(uint32_t uid);
  // Sorted pair keys of the last step.
  const std::vector<uint64_t>& Overlaps() const { return overlaps_; }

 private:
  std::vector<uint64_t> overlaps_;
  std::vector<uint64_t> exits_, enters_;
};

}  // namespace engine
