#pragma once
// Base of everything drawn in the 3-D pass (meshes, particles). Enabled renderers on active
// objects are known to the RenderSystem; the sorting order puts see-through ones in front of
// or behind each other regardless of distance.
#include "engine/core/Behaviour.h"

namespace engine {

class MeshRenderer;

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  void Fields(FieldVisitor& v) override;

  // The mesh renderer this is, if any: the gather loop keeps those in a table of their own.
  virtual MeshRenderer* AsMeshRenderer() { return nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLayerChanged() override;
  bool InMeshTable() const { return meshIndex_ >= 0; }

 private:
  friend class RenderSystem;
  int sortingOrder_ = 0;
  int registryIndex_ = -1;
  int meshIndex_ = -1;
};

}  // namespace engine
