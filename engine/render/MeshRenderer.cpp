#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("mesh", primitive_);
  v("color", material_.color);
  v("shading", material_.shading);
}

const MeshData* MeshRenderer::Mesh() const {
  if (mesh_) return mesh_.get();
  if (primitive_ == PrimitiveType::None) return nullptr;
  return &PrimitiveMesh(primitive_);
}

}  // namespace engine

using engine::MeshRenderer;
ENGINE_REGISTER_COMPONENT(MeshRenderer);
