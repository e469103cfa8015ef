/*
 * Enabling the component touches the event system first, then marks the UI stale.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GraphicRaycaster);

void GraphicRaycaster::OnEnable() {
  EventSystem::Get();
  UISystem::Get().MarkStale();
}

}  // namespace engine
