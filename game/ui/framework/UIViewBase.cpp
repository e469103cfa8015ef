#include "game/ui/framework/UIViewBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/AutoLinkUtil.h"
#include "game/ui/framework/UIBase.h"

namespace game {

void UIViewBase::Awake() {
  rectTransform = &engine::RectTransform::Of(GetGameObject());
  AutoLinkUtil::AutoLink(*this, UIBase::kWidgetPrefix);
  BindButtons();
}

void UIViewBase::BindButtons() {
  for (engine::Button* b : GetGameObject().GetComponentsInChildren<engine::Button>(true)) {
    engine::Ref<engine::Button> ref(b);
    clicks_.emplace_back(b->onClick.Connect(this, [this, ref] {
      if (engine::Button* pressed = ref.Get()) OnClick(*pressed);
    }));
  }
}

void UIViewBase::OnParentOpen() {}

void UIViewBase::OnClick(engine::Button&) {}

}  // namespace game
