#pragma once
// The image decoder's allocator: no single buffer past the cap on an image's decoded bytes
// (AssetLimits::maxImageBytes and a little room for row filters), so what a file holds, not only
// what its header claims, stays inside the cap. A refusal is remembered for the error message.
#include <cstddef>
#include <cstdlib>

namespace engine {

void* StbMalloc(size_t size);
void* StbRealloc(void* p, size_t size);
// Whether a buffer was refused on this thread since the last call (which clears it).
bool TakeStbRefusal();

}  // namespace engine
