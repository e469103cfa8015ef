#pragma once
// Draws a built-in shape or a mesh from an asset file with one material.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"

ENGINE_ENUM_NAMES(engine::PrimitiveType, "None", "Box", "Sphere", "Cylinder", "Capsule", "Plane");

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)

  void Fields(FieldVisitor& v) override;

  PrimitiveType Primitive() const { return primitive_; }
  void SetPrimitive(PrimitiveType type) { primitive_ = type; }
  // A mesh of our own (generated or loaded); takes the place of the primitive while set.
  void SetMesh(std::shared_ptr<const MeshData> mesh) { mesh_ = std::move(mesh); }
  // What will be drawn: the own mesh, else the primitive, else nothing.
  const MeshData* Mesh() const;

  Material& GetMaterial() { return material_; }
  const Material& GetMaterial() const { return material_; }
  void SetColor(const Color& c) { material_.color = c; }

 private:
  PrimitiveType primitive_ = PrimitiveType::Box;
  Material material_;
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace engine
