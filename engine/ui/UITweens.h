#pragma once
// Tween shortcuts for widgets. Each tween targets its widget, so it ends with it; the start
// value is read when the tween starts (after its delay).
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class CanvasGroup;
class Graphic;
struct Color;

Tween TweenAnchorPos(RectTransform& rect, glm::vec2 to, float duration);
Tween TweenAnchorPosX(RectTransform& rect, float to, float duration);
Tween TweenAnchorPosY(RectTransform& rect, float to, float duration);
Tween TweenSizeDelta(RectTransform& rect, glm::vec2 to, float duration);
Tween TweenAlpha(CanvasGroup& group, float to, float duration);
// The alpha of the graphic's own colour.
Tween TweenAlpha(Graphic& graphic, float to, float duration);
Tween TweenColor(Graphic& graphic, const Color& to, float duration);

}  // namespace engine
