#pragma once
// Base of every screen. On creation it links the ui_ widget fields to same-named objects and
// routes every button below it to OnClick. Open screens sit on one stack shared by all screens
// of the engine (last = top), and a child panel named "Content" slides up from below on open and back down on
// an animated close, on real time so it also runs while the game is paused.
//
// Hook order for the manager: Awake once; then OnOpen(type, arg) at each open (the object is
// active by then), OnOpenFinished when the slide ends; OnClose just before the object is hidden.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/tween/Tween.h"
#include "engine/ui/WidgetLinker.h"
#include "game/foundation/BaseComponent.h"
#include "game/ui/framework/UIType.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class ParticleExtension;
class UIViewBase;

class UIBase : public BaseComponent, public engine::WidgetOwner {
 public:
  static inline const std::string kWidgetPrefix = "ui_";
  static inline const std::string kContentName = "Content";
  static constexpr float kSlideSeconds = 0.2f;

  engine::RectTransform* rectTransform = nullptr;
  engine::Ref<engine::RectTransform> mContent;
  std::vector<engine::Ref<ParticleExtension>> mParticles;
  std::vector<engine::Ref<UIViewBase>> mViews;
  UIType mUIType = UIType::Gaming;

  virtual void OnClick(engine::Button& button);
  virtual void OnClose();
  virtual void OnTopChanged(bool isTop);
  virtual void OnOpen(UIType type, const std::any& arg);
  virtual void OnOpenFinished();
  virtual void CloseWithAnim();

  // The open screens, in opening order; the last is the top.
  static const std::vector<engine::Ref<UIBase>>& Stack() { return sUIStack(); }
  static void PushStack(UIBase* ui);
  static void PopStack(UIBase* ui);

  // Reads a bool open argument; `fallback` when the argument holds none.
  static bool ArgBool(const std::any& arg, bool fallback);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void BindButtons();
  // The height the content panel slides over, in the panel's own units.
  float SlideDistance() const;

 private:
  void InitParticles();

  // Shared by all screens of the running engine; a new engine starts with it empty.
  static std::vector<engine::Ref<UIBase>>& sUIStack();
  std::vector<engine::ScopedConnection> clicks_;
  engine::Tween slide_;
  bool particlesDone_ = false;
};

}  // namespace game
