#include "engine/assets/StbAllocator.h"

#include "engine/assets/AssetLimits.h"

namespace engine {
namespace {

thread_local bool tRefused = false;

bool Allowed(size_t size) {
  // One filter byte per row and the decoder's own small tables on top of the pixels.
  const uint64_t room = AssetLimits::Current().maxImageBytes + (uint64_t{1} << 16);
  if (size <= room) return true;
  tRefused = true;
  return false;
}

}  // namespace

void* StbMalloc(size_t size) { return Allowed(size) ? std::malloc(size) : nullptr; }
void* StbRealloc(void* p, size_t size) { return Allowed(size) ? std::realloc(p, size) : nullptr; }

bool TakeStbRefusal() {
  bool refused = tRefused;
  tRefused = false;
  return refused;
}

}  // namespace engine
