#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Known to the renderer while enabled, so a frame never searches the scene for them.
void Light::OnEnable() { Engine::Current().System<RenderSystem>().AddLight(*this); }
void Light::OnDisable() {
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->RemoveLight(*this);
}

}  // namespace engine

using engine::Light;
ENGINE_REGISTER_COMPONENT(Light);
