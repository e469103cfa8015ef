/*
 * Draws a sprite, or a bare frame set by hand, as a plain, sliced or partly filled rectangle.
 * Frame reduces both sources to one description, which sizing, drawing and change detection all
 * use. Populate picks the shape by type and falls back to one stretched quad when slicing has no
 * border or pixel size to work with.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image);

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  v("type", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillClockwise", fillClockwise);
  v("fillAmount", fillAmount_);
}

// NaN is turned into 0 first because clamp would let it through.
void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f); }

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  sprite.address = s ? s->Address() : std::string();
  sprite.asset = std::move(s);
  // Dropped so that an earlier hand-set frame does not show through when the sprite is null.
  frame_ = {};
}

void Image::SetFrame(const SpriteFrame& f) {
  // Frame prefers the sprite, so it has to be cleared for the new frame to be used.
  sprite = {};
  frame_ = f;
}

Image::SpriteFrame Image::Frame() const {
  const Sprite* s = sprite.Get();
  if (!s) return frame_;
  SpriteFrame f;
  f.texture = s->texture.get();
  glm::vec4 uv = s->UvRect();  // u0, v0, u1, v1
  // Turns two corners into a corner and a size: u from 0.25 to 0.75 becomes x 0.25, width 0.5.
  f.uvRect = {uv.x, uv.y, uv.z - uv.x, uv.w - uv.y};
  f.pixelSize = s->Size();
  f.border = s->border;
  f.pixelsPerUnit = s->pixelsPerUnit;
  return f;
}

void Image::SetNativeSize() {
  SpriteFrame f = Frame();
  if (f.pixelSize.x <= 0 || f.pixelSize.y <= 0) return;
  // Sprites made at 100 pixels per unit map one texture pixel to one reference pixel.
  float ppu = f.pixelsPerUnit > 0 ? f.pixelsPerUnit : 100;
  // A 64 pixel sprite at 200 pixels per unit comes out 32 wide.
  glm::vec2 size = f.pixelSize * (100.0f / ppu);
  RectTransform& r = Rect();
  r.SetAnchorMax(r.AnchorMin());
  r.SetSizeDelta(size);
}

void Image::Populate(UIMeshBuilder& mesh) {
  SpriteFrame f = Frame();
  mesh.SetTexture(f.texture);
  UIRect r = Rect().LaidOutRect();
  glm::vec4 color = DrawColor();
  if (type == ImageType::Filled) {
    PopulateFilled(mesh, r, f.uvRect, color);
  } else if (type == ImageType::Sliced && f.border != glm::vec4(0) && f.pixelSize.x > 0 && f.pixelSize.y > 0) {
    PopulateSliced(mesh, r, f, color);
  } else {
    mesh.AddRect(r, f.uvRect, color);
  }
}

bool Image::ContentChanged() {
  // Must hold everything Populate reads beyond what Graphic compares itself; an input left out
  // here would change without the quads being rebuilt.
  const DrawnFrom now{Frame(), type, fillMethod, fillOrigin, fillClockwise, fillAmount_};
  if (now == drawnFrom_) return false;
  drawnFrom_ = now;
  return true;
}

void Image::PopulateSliced(UIMeshBuilder& mesh, const UIRect& r, const SpriteFrame& f, const glm::vec4& color) {
  // Borders keep their size (in reference pixels); the middle stretches. A rectangle smaller
  // than its borders shrinks them in proportion.
  float unit = 100.0f / (f.pixelsPerUnit > 0 ? f.pixelsPerUnit : 100);
  glm::vec2 lo(f.border.x * unit, f.border.y * unit), hi(f.border.z * unit, f.border.w * unit);
  for (int a = 0; a < 2; ++a) {
    // The sum is taken before either side changes, so both shrink by the same factor: borders of
    // 30 and 10 in a width of 20 become 15 and 5, leaving no middle.
    float sum = lo[a] + hi[a], size = r.Size()[a];
    if (sum > size && sum > 0) {
      lo[a] *= size / sum;
      hi[a] *= size / sum;
    }
  }
  float xs[4] = {r.x, r.x + lo.x, r.x + r.width - hi.x, r.x + r.width};
  float ys[4] = {r.y, r.y + lo.y, r.y + r.height - hi.y, r.y + r.height};
  // Taken from the unshrunk border in texture pixels, so a squeezed border still shows its whole
  // strip of texture. A border of 16 in 64 pixels over a uv width of 0.5 is 0.125.
  glm::vec2 uvBorderLo = glm::vec2(f.border.x, f.border.y) / f.pixelSize * glm::vec2(f.uvRect.z, f.uvRect.w);
  glm::vec2 uvBorderHi = glm::vec2(f.border.z, f.border.w) / f.pixelSize * glm::vec2(f.uvRect.z, f.uvRect.w);
  float us[4] = {f.uvRect.x, f.uvRect.x + uvBorderLo.x, f.uvRect.x + f.uvRect.z - uvBorderHi.x, f.uvRect.x + f.uvRect.z};
  float vs[4] = {f.uvRect.y, f.uvRect.y + uvBorderLo.y, f.uvRect.y + f.uvRect.w - uvBorderHi.y, f.uvRect.y + f.uvRect.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips cells with no area, such as the side of a zero border or a middle squeezed out by
      // shrunken ones.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      mesh.AddRect(UIRect::FromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
                   {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color);
    }
}

void Image::PopulateFilled(UIMeshBuilder& mesh, const UIRect& r, const glm::vec4& uv, const glm::vec4& color) {
  float amount = std::clamp(fillAmount_, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (fillMethod != FillMethod::Radial360) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    bool fromFar = fillOrigin == 1;
    UIRect part = r;
    glm::vec4 partUv = uv;
    float* pos = axis == 0 ? &part.x : &part.y;
    float* len = axis == 0 ? &part.width : &part.height;
    float* upos = axis == 0 ? &partUv.x : &partUv.y;
    float* ulen = axis == 0 ? &partUv.z : &partUv.w;
    // Position and uv are cut by the same share, so the picture is uncovered rather than squeezed.
    // At width 100 and amount 0.25 the cut is 75: the near origin keeps the first 25, the far one
    // the last 25.
    float cut = *len * (1 - amount), ucut = *ulen * (1 - amount);
    if (!fromFar) {
      *len -= cut;
      *ulen -= ucut;
    } else {
      *pos += cut;
      *len -= cut;
      *upos += ucut;
      *ulen -= ucut;
    }
    mesh.AddRect(part, partUv, color);
    return;
  }

  // Radial: a fan from the centre over the unit square, from the origin edge's middle round by
  // amount x 360 degrees; square corners lie at 45 + 90k degrees from the start.
  static const glm::vec2 kOriginDir[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // Origins 0 to 3 are bottom, right, top and left; the clamp keeps other values inside the table.
  glm::vec2 start = kOriginDir[std::clamp(fillOrigin, 0, 3)];
  float sign = fillClockwise ? 1.0f : -1.0f;
  auto onSquare = [&](float degrees) {
    float a = glm::radians(degrees) * sign;
    // Clockwise rotation (y up) of the start direction.
    glm::vec2 d(start.x * std::cos(a) + start.y * std::sin(a), -start.x * std::sin(a) + start.y * std::cos(a));
    // Dividing by the larger component pushes the direction out to the square's edge: at 45
    // degrees from the bottom, clockwise, it lands on (-1, -1).
    return d / std::max(std::abs(d.x), std::abs(d.y));
  };
  float end = amount * 360.0f;
  std::vector<glm::vec2> pts{onSquare(0)};
  // Corners need points of their own, or a triangle's straight edge would cut them off. Half a
  // turn gives points at 0, 45, 135 and 180 degrees, so three triangles; a full turn gives five.
  for (float corner = 45; corner < end; corner += 90) pts.push_back(onSquare(corner));
  pts.push_back(onSquare(end));

  glm::vec2 centre = r.Center(), half = r.Size() * 0.5f;
  auto toPos = [&](glm::vec2 q) { return centre + q * half; };
  auto toUv = [&](glm::vec2 q) {
    // Maps the square's -1 to 1 onto 0 to 1, so the centre samples the middle of the uv rectangle.
    glm::vec2 t = q * 0.5f + 0.5f;
    return glm::vec2(uv.x + t.x * uv.z, uv.y + t.y * uv.w);
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    glm::vec2 a = pts[i], b = pts[i + 1];
    // Wind each triangle counter-clockwise; the fourth corner repeats the third.
    if (fillClockwise) std::swap(a, b);
    const glm::vec2 pos[4] = {centre, toPos(a), toPos(b), toPos(b)};
    const glm::vec2 uvs[4] = {toUv({0, 0}), toUv(a), toUv(b), toUv(b)};
    mesh.AddQuad(pos, uvs, color);
  }
}

}  // namespace engine
