/*
 * Runs a screen from creation to close. Awake links widgets and buttons; OnOpen puts the screen on
 * the shared stack, refreshes its content panel and views, then slides the panel in. CloseWithAnim
 * slides it out and asks UIManager to close the screen, and the default OnClose takes it off the
 * stack. Pushing and popping tell the affected screens whether they are on top.
 */
#include "game/ui/framework/UIBase.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/foundation/AutoLinkUtil.h"
#include "game/ui/framework/ButtonClicks.h"
#include "game/services/ParticleExtension.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIViewBase.h"

namespace game {

void UIBase::Awake() {
  rectTransform = &engine::RectTransform::Of(GetGameObject());
  AutoLinkUtil::AutoLink(*this, kWidgetPrefix);
  BindButtons();
}

void UIBase::OnDestroy() {
  // A destroyed screen leaves the stack without hooks: nothing of it may run any more.
  std::erase_if(sUIStack(), [this](const engine::Ref<UIBase>& r) { return r.IsEmpty() || r.Get() == this; });
}

void UIBase::BindButtons() {
  BindButtonClicks(GetGameObject(), this, [this](engine::Button& b) { OnClick(b); }, clicks_);
}

void UIBase::OnClick(engine::Button&) {}

// An override that doesn't call this or PopStack leaves the closed screen on the stack.
void UIBase::OnClose() { PopStack(this); }

void UIBase::OnTopChanged(bool) {}

void UIBase::OnOpenFinished() {}

void UIBase::OnOpen(UIType type, const std::any&) {
  // Set before InitParticles, which derives the particles' sorting order from it.
  mUIType = type;
  PushStack(this);
  if (!particlesDone_) InitParticles();

  mContent = nullptr;
  engine::Transform& self = GetTransform();
  for (int i = 0; i < self.ChildCount(); ++i) {
    engine::Transform* child = self.GetChild(i);
    // Only direct children are searched, and the first one with the name wins, even if it is no
    // RectTransform; mContent then stays empty.
    if (child && child->GetGameObject().GetName() == kContentName) {
      mContent = dynamic_cast<engine::RectTransform*>(child);
      break;
    }
  }

  // Rebuilt at each open, so views switched on or off since the last one are picked up. The list
  // is filled before any hook runs, and the Refs skip a view destroyed by an earlier hook.
  mViews.clear();
  for (UIViewBase* view : GetGameObject().GetComponentsInChildren<UIViewBase>(false))
    if (view->IsActiveAndEnabled()) mViews.emplace_back(view);
  for (auto& ref : mViews)
    if (UIViewBase* view = ref.Get()) view->OnParentOpen();

  // A slide from an earlier open or an animated close may still be running; it is killed before
  // slide_ gets the new one.
  slide_.Kill();
  engine::RectTransform* content = mContent.Get();
  if (!content) {
    OnOpenFinished();
    return;
  }
  // With a height of 1920 the panel starts at y = -1920 and reaches 0 in 0.2 seconds.
  content->SetAnchoredPosition({0, -SlideDistance()});
  slide_ = engine::TweenAnchorPos(*content, {0, 0}, kSlideSeconds)
               .SetEase(engine::Ease::Linear)
               .SetUnscaled()
               .OnComplete([ref = engine::Ref<UIBase>(this)] {
                 if (UIBase* ui = ref.Get()) ui->OnOpenFinished();
               });
}

void UIBase::CloseWithAnim() {
  engine::RectTransform* content = mContent.Get();
  UIType type = mUIType;
  if (!content) {
    UIManager::Instance().CloseUI(type);
    return;
  }
  slide_.Kill();
  slide_ = engine::TweenAnchorPos(*content, {0, -SlideDistance()}, kSlideSeconds)
               .SetEase(engine::Ease::Linear)
               .SetUnscaled()
               .OnComplete([type] { UIManager::Instance().CloseUI(type); });
}

float UIBase::SlideDistance() const {
  // The screen fills the canvas, so its own height moves the panel just out of sight at any size.
  float h = rectTransform ? rectTransform->Size().y : 0.0f;
  return h > 0 ? h : static_cast<float>(engine::Screen::Height());
}

void UIBase::InitParticles() {
  particlesDone_ = true;
  mParticles.clear();
  for (ParticleExtension* p : GetGameObject().GetComponentsInChildren<ParticleExtension>(true)) {
    p->ApplySortingOrder(SortingOrderOf(mUIType));
    mParticles.emplace_back(p);
  }
}

namespace {
struct OpenScreens {
  std::vector<engine::Ref<UIBase>> stack;
};
}  // namespace

std::vector<engine::Ref<UIBase>>& UIBase::sUIStack() { return engine::Engine::Current().Local<OpenScreens>().stack; }

// Removing the screen first keeps it on the stack once. Pushing A onto [A, B] leaves [B], tells B
// it lost the top, then gives [B, A] and tells A it is on top.
void UIBase::PushStack(UIBase* ui) {
  auto& stack = sUIStack();
  std::erase_if(stack, [ui](const engine::Ref<UIBase>& r) { return r.IsEmpty() || r.Get() == ui; });
  if (!stack.empty())
    if (UIBase* top = stack.back().Get()) top->OnTopChanged(false);
  stack.emplace_back(ui);
  ui->OnTopChanged(true);
}

// Closing a screen below the top also notifies: popping B from [A, B, C] tells B false and C true
// again, so OnTopChanged(true) can repeat.
void UIBase::PopStack(UIBase* ui) {
  ui->OnTopChanged(false);
  auto& stack = sUIStack();
  std::erase_if(stack, [ui](const engine::Ref<UIBase>& r) { return r.IsEmpty() || r.Get() == ui; });
  if (!stack.empty())
    if (UIBase* top = stack.back().Get()) top->OnTopChanged(true);
}

bool UIBase::ArgBool(const std::any& arg, bool fallback) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the type
  // must match exactly: an int 1 yields the fallback.
  if (const bool* b = std::any_cast<bool>(&arg)) return *b;
  return fallback;
}

}  // namespace game
