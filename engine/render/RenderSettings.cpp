#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Known to the renderer while enabled, so a frame never searches the scene for them.
void RenderSettings::OnEnable() { Engine::Current().System<RenderSystem>().AddSettings(*this); }
void RenderSettings::OnDisable() {
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->RemoveSettings(*this);
}

}  // namespace engine

using engine::RenderSettings;
ENGINE_REGISTER_COMPONENT(RenderSettings);
