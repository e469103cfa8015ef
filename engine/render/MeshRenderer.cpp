/*
 * Picks the mesh to draw from three sources: the renderer's own, then the asset's, then the
 * primitive. The setters report a change to the render system, while Mesh() converts the asset on
 * demand and remembers which one it converted; MeshSettled() checks that same record.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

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

void MeshRenderer::SetPrimitive(PrimitiveType type) {
  primitive_ = type;
  MeshChanged();
}

void MeshRenderer::SetMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  MeshChanged();
}

void MeshRenderer::SetMeshAsset(std::shared_ptr<engine::Mesh> mesh) {
  // The address is read before the move below empties the pointer. A null mesh clears both, so the
  // primitive shows again unless an own mesh is set.
  meshAsset_.address = mesh ? mesh->Address() : std::string();
  meshAsset_.asset = std::move(mesh);
  MeshChanged();
}

void MeshRenderer::MeshChanged() {
  if (!InMeshTable()) return;
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->OnMeshChanged(*this);
}

bool MeshRenderer::MeshSettled() const {
  if (mesh_) return false;
  if (meshAsset_.address.empty()) return true;
  // A loaded asset counts as settled only once Mesh() has converted it, so a caller has to ask for
  // the mesh first.
  return meshAsset_.asset && assetMeshSource_ == meshAsset_.asset.get();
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
