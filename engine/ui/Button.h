#pragma once
// A pressable widget: a click while interactable emits onClick.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
  ENGINE_COMPONENT(Button)
 public:
  OwnedSignal<Button> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks as if pressed (when active and interactable).
  void Press();
};

}  // namespace engine
