#pragma once
// A whole texture (or a plain colour without one), with a chosen part of it shown.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
 public:
  void Fields(FieldVisitor& v) override;

  AssetRef<Texture> texture;
  glm::vec4 uvRect{0, 0, 1, 1};

  void Populate(UIMeshBuilder& mesh) override;

 protected:
  bool ContentChanged() override;

 private:
  const Texture* drawnTexture_ = nullptr;
  glm::vec4 drawnUv_{0.0f};
};

}  // namespace engine
