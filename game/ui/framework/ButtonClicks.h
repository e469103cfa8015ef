#pragma once
// Screens and their sub-views hear every button below them, inactive ones included, through one
// click hook: the binding is made once, on creation, and ends with its owner.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"

namespace game {

inline void BindButtonClicks(engine::GameObject& root, engine::Object* owner,
                             std::function<void(engine::Button&)> onClick,
                             std::vector<engine::ScopedConnection>& into) {
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(true)) {
    engine::Ref<engine::Button> ref(b);
    into.emplace_back(b->onClick.Connect(owner, [onClick, ref] {
      if (engine::Button* pressed = ref.Get()) onClick(*pressed);
    }));
  }
}

}  // namespace game
