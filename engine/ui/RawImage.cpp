/*
 * Draws the chosen part of a texture as one rectangle; texture and uvRect are public fields with
 * no setter to report a write, so ContentChanged finds changes by comparing them with the last
 * recorded pair.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RawImage);

void RawImage::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("texture", texture);
  v("uvRect", uvRect);
}

bool RawImage::ContentChanged() {
  const Texture* now = texture.Get();
  if (now == drawnTexture_ && uvRect == drawnUv_) return false;
  drawnTexture_ = now;
  drawnUv_ = uvRect;
  return true;
}

void RawImage::Populate(UIMeshBuilder& mesh) {
  mesh.SetTexture(texture.Get());
  mesh.AddRect(Rect().LaidOutRect(), uvRect, DrawColor());
}

}  // namespace engine
