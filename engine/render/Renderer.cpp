/*
 * Ties a renderer's life to the RenderSystem's registry: enabling enters it, while disabling,
 * destroying or destructing takes it out, and layer changes are passed on.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Renderer::~Renderer() {
  // An index of -1 means not registered; the engine may already be gone here, hence the null
  // check.
  if (registryIndex_ >= 0)
    if (Engine* e = Engine::TryCurrent())
      if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(*this);
}

void Renderer::Fields(FieldVisitor& v) { v("sortingOrder", sortingOrder_); }

void Renderer::OnEnable() { Engine::Current().System<RenderSystem>().Register(*this); }

void Renderer::OnDisable() {
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

void Renderer::OnLayerChanged() {
  // Only renderers in the mesh table have an entry there with a layer to keep current.
  if (meshIndex_ >= 0)
    if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->OnLayerChanged(*this);
}

void Renderer::OnDestroy() {
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

}  // namespace engine
