/*
 * Adds mAddLayer to the caller's base order (100 with 2 gives 102); without a Renderer nothing
 * happens.
 */
#include "game/services/ParticleExtension.h"

#include "engine/render/Renderer.h"

namespace game {

void ParticleExtension::ApplySortingOrder(int baseOrder) {
  if (auto* r = GetComponent<engine::Renderer>()) r->SetSortingOrder(baseOrder + mAddLayer);
}

ENGINE_REGISTER_COMPONENT(ParticleExtension);

}  // namespace game
