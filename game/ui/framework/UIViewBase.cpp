/*
 * Links the widgets of a screen's part and routes the clicks of its buttons to OnClick.
 */
#include "game/ui/framework/UIViewBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/AutoLinkUtil.h"
#include "game/ui/framework/ButtonClicks.h"
#include "game/ui/framework/UIBase.h"

namespace game {

// An override must call this first, as GameBeginScrollView does, or its widgets and clicks stay
// unconnected.
void UIViewBase::Awake() {
  rectTransform = &engine::RectTransform::Of(GetGameObject());
  AutoLinkUtil::AutoLink(*this, UIBase::kWidgetPrefix);
  BindButtons();
}

void UIViewBase::BindButtons() {
  BindButtonClicks(GetGameObject(), this, [this](engine::Button& b) { OnClick(b); }, clicks_);
}

void UIViewBase::OnParentOpen() {}

void UIViewBase::OnClick(engine::Button&) {}

}  // namespace game
