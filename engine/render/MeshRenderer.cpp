#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("mesh", primitive_);
  v("meshAsset", meshAsset_);
  v("color", material_.color);
  v("shading", material_.shading);
  v("rim", material_.rim);
  v("fadeNearCamera", material_.fadeNearCamera);
}

void MeshRenderer::SetMeshAsset(std::shared_ptr<engine::Mesh> mesh) {
  meshAsset_.address = mesh ? mesh->Address() : std::string();
  meshAsset_.asset = std::move(mesh);
}

const MeshData* MeshRenderer::Mesh() const {
  if (mesh_) return mesh_.get();
  if (meshAsset_.asset) {
    // The loader fills the field in place, so follow whatever asset it holds now.
    if (assetMeshSource_ != meshAsset_.asset.get()) {
      assetMesh_ = MeshDataFor(std::static_pointer_cast<const engine::Mesh>(meshAsset_.asset));
      assetMeshSource_ = meshAsset_.asset.get();
    }
    if (assetMesh_) return assetMesh_.get();
  }
  if (primitive_ == PrimitiveType::None) return nullptr;
  return &PrimitiveMesh(primitive_);
}

}  // namespace engine

using engine::MeshRenderer;
ENGINE_REGISTER_COMPONENT(MeshRenderer);
