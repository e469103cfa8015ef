#pragma once
// A sprite (or a plain colour without one), drawn whole, nine-sliced by the sprite's border, or
// filled in part: horizontally, vertically or radially (a full turn from a chosen edge), by a
// fill amount from 0 to 1.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  void Fields(FieldVisitor& v) override;

  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  Sprite* GetSprite() const { return sprite.Get(); }
  void SetSprite(std::shared_ptr<Sprite> s);
  void SetSprite(const AssetRef<Sprite>& s) {
    sprite = s;
    frame_ = {};
  }

  // What the sprite gives the image; all empty without a sprite.
  struct SpriteFrame {
    const Texture* texture = nullptr;
    glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in the texture
    glm::vec2 pixelSize{0};
    float pixelsPerUnit = 100;
    glm::vec4 border{0};           // left, bottom, right, top in pixels
    bool operator==(const SpriteFrame&) const = default;
  };
  SpriteFrame Frame() const;
  // Shows a frame given directly (no sprite asset); a later SetSprite replaces it.
  void SetFrame(const SpriteFrame& f);

  // Sizes the rectangle to the sprite's pixels (at the canvas's reference pixels per unit).
  void SetNativeSize();

  void Populate(UIMeshBuilder& mesh) override;

 protected:
  bool ContentChanged() override;

 private:
  void PopulateFilled(UIMeshBuilder& mesh, const UIRect& r, const glm::vec4& uv, const glm::vec4& color);
  void PopulateSliced(UIMeshBuilder& mesh, const UIRect& r, const SpriteFrame& f, const glm::vec4& color);
  float fillAmount_ = 1;
  SpriteFrame frame_;
  struct DrawnFrom {
    SpriteFrame frame;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool operator==(const DrawnFrom&) const = default;
  } drawnFrom_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, "Simple", "Sliced", "Filled");
ENGINE_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical", "Radial360");
