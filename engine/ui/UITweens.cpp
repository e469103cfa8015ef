/*
 * Builds each tween from a pair of lambdas that read and write one property of the widget, and
 * leaves the interpolation to TweenFloat and TweenVector. The lambdas hold the widget by
 * reference, so they rely on the target passed last to end the tween with it.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Tween TweenAnchorPos(RectTransform& r, glm::vec2 to, float duration) {
  return TweenVector<glm::vec2>([&r] { return r.AnchoredPosition(); },
                                [&r](const glm::vec2& v) { r.SetAnchoredPosition(v); }, to, duration, &r);
}

Tween TweenAnchorPosX(RectTransform& r, float to, float duration) {
  // The setter reads y again at each step, so an X and a Y tween can run on one rectangle
  // together.
  return TweenFloat([&r] { return r.AnchoredPosition().x; },
                    [&r](float x) { r.SetAnchoredPosition({x, r.AnchoredPosition().y}); }, to, duration, &r);
}

Tween TweenAnchorPosY(RectTransform& r, float to, float duration) {
  return TweenFloat([&r] { return r.AnchoredPosition().y; },
                    [&r](float y) { r.SetAnchoredPosition({r.AnchoredPosition().x, y}); }, to, duration, &r);
}

Tween TweenSizeDelta(RectTransform& r, glm::vec2 to, float duration) {
  return TweenVector<glm::vec2>([&r] { return r.SizeDelta(); }, [&r](const glm::vec2& v) { r.SetSizeDelta(v); },
                                to, duration, &r);
}

Tween TweenAlpha(CanvasGroup& g, float to, float duration) {
  return TweenFloat([&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, to, duration, &g);
}

Tween TweenAlpha(Graphic& g, float to, float duration) {
  return TweenFloat([&g] { return g.color.a; }, [&g](float a) { g.color.a = a; }, to, duration, &g);
}

// Writes all four channels, so it competes with a TweenAlpha running on the same graphic.
Tween TweenColor(Graphic& g, const Color& to, float duration) {
  return TweenVector<glm::vec4>([&g] { return g.color.ToVec4(); },
                                [&g](const glm::vec4& v) { g.color = Color::FromVec4(v); }, to.ToVec4(), duration, &g);
}

}  // namespace engine
