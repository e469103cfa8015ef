/*
 * Turns the screen's safe-area insets into anchors, which are fractions of the parent and so need
 * no canvas scale. Apply runs on enabling and every frame, but changes the rectangle only when the
 * insets or the screen size differ from those last applied.
 */
#include "engine/ui/SafeArea.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SafeArea);

void SafeArea::Fields(FieldVisitor& v) {
  v("top", top);
  v("right", right);
  v("bottom", bottom);
  v("left", left);
}

void SafeArea::OnEnable() { Apply(); }
void SafeArea::Update() { Apply(); }

void SafeArea::Apply() {
  ScreenInsets in = Screen::SafeAreaInsets();
  if (!top) in.top = 0;
  if (!right) in.right = 0;
  if (!bottom) in.bottom = 0;
  if (!left) in.left = 0;
  int w = Screen::Width(), h = Screen::Height();
  // Compared after the unwanted edges are zeroed, so switching an edge on or off is noticed too.
  if (in == applied_ && w == width_ && h == height_) return;
  applied_ = in;
  width_ = w;
  height_ = h;
  float fw = w > 0 ? static_cast<float>(w) : 1.0f, fh = h > 0 ? static_cast<float>(h) : 1.0f;
  RectTransform& r = RectTransform::Of(GetGameObject());
  // On a screen 2000 high with insets of 100 at the top and 50 at the bottom, the vertical anchors
  // are 0.025 and 0.95.
  glm::vec2 lo(static_cast<float>(in.left) / fw, static_cast<float>(in.bottom) / fh);
  glm::vec2 hi(1.0f - static_cast<float>(in.right) / fw, 1.0f - static_cast<float>(in.top) / fh);
  // Keeps the anchors in order even if opposite insets together exceed the screen.
  r.SetAnchors(glm::min(lo, hi), glm::max(lo, hi));
  r.SetOffsetMin(glm::vec2(0));
  r.SetOffsetMax(glm::vec2(0));
  if (auto* ui = UISystem::Find()) ui->MarkStale();
}

}  // namespace engine
