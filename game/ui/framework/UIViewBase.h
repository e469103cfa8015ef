#pragma once
// Base of the parts of a screen that have their own widgets and buttons (the skin carousel, a
// toast). Links and binds like a screen; the owning screen calls OnParentOpen at each open.
#include <vector>

#include "engine/core/Signal.h"
#include "engine/ui/WidgetLinker.h"
#include "game/foundation/BaseComponent.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class UIViewBase : public BaseComponent, public engine::WidgetOwner {
 public:
  engine::RectTransform* rectTransform = nullptr;

  virtual void OnParentOpen();
  virtual void OnClick(engine::Button& button);

 protected:
  void Awake() override;
  void BindButtons();

 private:
  std::vector<engine::ScopedConnection> clicks_;
};

}  // namespace game
