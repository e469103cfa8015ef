/*
 * Holds a scene's decoded bytes and built objects under the caps in AssetLimits. Objects are
 * charged twice, by count and at kObjectBytes each in the byte total. The byte total changes by
 * compare-exchange and can be shared between threads; the object count and tree list have no such
 * protection, so calls that use them must not overlap.
 */
#include "engine/assets/LoadBudget.h"

#include <algorithm>

#include "engine/assets/AssetLimits.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

std::string Cap(uint64_t bytes) {
  return std::to_string(bytes) + " bytes" + (bytes % (1u << 20) == 0 ? " (" + std::to_string(bytes >> 20) + " MiB)" : "");
}

}  // namespace

bool LoadBudget::TakeBytes(uint64_t bytes, std::string& why) {
  const uint64_t cap = AssetLimits::Current().maxSceneBytes;
  uint64_t taken = bytes_.load();
  do {
    // Written as a subtraction so that the sum cannot overflow, with bytes > cap tested first so
    // that the subtraction cannot wrap. With a cap of 100 and 70 taken, 30 passes and 31 is
    // refused. A failed exchange reloads `taken`, and the check runs again.
    if (bytes > cap || taken > cap - bytes) {
      why = "would decode " + std::to_string(bytes) + " more bytes for scene '" + scene_ + "', which has taken " +
            std::to_string(taken) + "; a scene load may decode at most " + Cap(cap) + " in all";
      return false;
    }
  } while (!bytes_.compare_exchange_weak(taken, taken + bytes));
  return true;
}

void LoadBudget::GiveBytes(uint64_t bytes) {
  uint64_t taken = bytes_.load();
  while (!bytes_.compare_exchange_weak(taken, taken - std::min(taken, bytes))) {
  }
}

void LoadBudget::Sweep() {
  size_t freed = 0;
  std::erase_if(trees_, [&](const Tree& t) {
    if (t.root) return false;
    freed += t.count;
    return true;
  });
  objects_ -= std::min(objects_, freed);
  GiveBytes(static_cast<uint64_t>(freed) * kObjectBytes);
  // Sets the next threshold: with 100 trees left, TakeObjects sweeps again once there are more
  // than 264.
  sweptAt_ = trees_.size();
}

bool LoadBudget::TakeObjects(size_t count, std::string& why) {
  const size_t cap = AssetLimits::Current().maxObjectsPerScene;
  // Trees that died give their share back when the cap comes near, or once as many trees again
  // have been kept (a spawner that makes and destroys them keeps the list short).
  if (objects_ + count > cap || trees_.size() > 2 * sweptAt_ + 64) Sweep();
  if (count > cap || objects_ > cap - count) {
    why = "would build " + std::to_string(count) + " more objects into scene '" + scene_ + "', which holds " +
          std::to_string(objects_) + " built from files; at most " + std::to_string(cap) + " per scene or level in all";
    return false;
  }
  const uint64_t bytes = static_cast<uint64_t>(count) * kObjectBytes;
  if (std::string unused; !TakeBytes(bytes, unused)) {
    why = "would build " + std::to_string(count) + " more objects into scene '" + scene_ + "' (" + std::to_string(bytes) +
          " bytes at " + std::to_string(kObjectBytes) + " each), which has taken " + std::to_string(Bytes()) +
          "; a scene load may take at most " + Cap(AssetLimits::Current().maxSceneBytes) + " in all";
    return false;
  }
  // Counted only after the bytes were granted, so a refusal leaves both totals unchanged.
  objects_ += count;
  return true;
}

// Charges nothing itself: `count` must already have been taken with TakeObjects, because Sweep
// gives it back once the root is gone.
void LoadBudget::Keep(GameObject& root, size_t count) { trees_.push_back({Ref<GameObject>(&root), count}); }

void LoadBudget::GiveObjects(size_t count) {
  objects_ -= std::min(objects_, count);
  GiveBytes(static_cast<uint64_t>(count) * kObjectBytes);
}

}  // namespace engine
