#pragma once
// Draws a built-in shape or a mesh from an asset file with one material.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"

ENGINE_ENUM_NAMES(engine::PrimitiveType, "None", "Box", "Sphere", "Cylinder", "Capsule", "Plane");

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)

  void Fields(FieldVisitor& v) override;

  MeshRenderer* AsMeshRenderer() override { return this; }

  PrimitiveType Primitive() const { return primitive_; }
  void SetPrimitive(PrimitiveType type);
  // A mesh of our own (generated in code); takes the place of the asset and the primitive.
  void SetMesh(std::shared_ptr<const MeshData> mesh);
  // A mesh asset (the "meshAsset" field); takes the place of the primitive while loaded.
  void SetMeshAsset(std::shared_ptr<engine::Mesh> mesh);
  // What will be drawn: the own mesh, else the asset's, else the primitive, else nothing.
  const MeshData* Mesh() const;
  // Whether Mesh() and its box stay as they are until a setter above is called: not while the
  // asset named is still on its way (the loader fills it in place), nor for a mesh of our own,
  // whose arrays its maker may edit.
  bool MeshSettled() const;

  Material& GetMaterial() { return material_; }
  const Material& GetMaterial() const { return material_; }
  void SetColor(const Color& c) { material_.color = c; }

 private:
  void MeshChanged();

  PrimitiveType primitive_ = PrimitiveType::Box;
  Material material_;
  std::shared_ptr<const MeshData> mesh_;
  AssetRef<engine::Mesh> meshAsset_;
  mutable std::shared_ptr<const MeshData> assetMesh_;
  mutable const Asset* assetMeshSource_ = nullptr;
};

}  // namespace engine
