/*
 * Finds the running engine's PhysicsWorld and turns layer names into bit masks.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

PhysicsWorld& Physics::World() { return Engine::Current().System<PhysicsWorld>(); }

uint32_t Physics::MaskOf(std::initializer_list<std::string_view> layerNames) {
  uint32_t mask = 0;
  for (std::string_view name : layerNames) {
    int layer = Layers::NameToLayer(name);
    if (layer < 0) {
      Log::Error("physics", "layer mask names unknown layer \"", name, "\"");
      continue;
    }
    // Layers 0 and 3 give 0b1001; a list without a known name gives 0, which lets no layer
    // through.
    mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
