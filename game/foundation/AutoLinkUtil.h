#pragma once
// Binds a screen's widget fields to same-named objects under it. A field named with the marker
// ("ui_BeginBtn" with marker "ui_") links to the object named without it ("BeginBtn").
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/WidgetLinker.h"

namespace game {

class AutoLinkUtil {
 public:
  // What each occurrence of the marker becomes in the object name.
  static inline const std::string kReplacement = "";

  // Links every listed widget field whose name contains `marker`, searching the component's
  // object and its descendants, inactive ones included; fields with no match keep their value.
  // Returns how many were linked.
  template <class C>
  static int AutoLink(C& component, std::string_view marker) {
    static_assert(std::is_base_of_v<engine::Component, C> && std::is_base_of_v<engine::WidgetOwner, C>,
                  "AutoLink needs a component that lists its widgets (ENGINE_WIDGETS)");
    return engine::LinkWidgets(component.GetGameObject(), component, marker, kReplacement);
  }

  // The first T, depth-first from `go` (go included), on an object named exactly `name`.
  template <class T>
  static T* FindChild(engine::GameObject& go, std::string_view name, bool includeInactive) {
    return engine::FindChild<T>(go, name, includeInactive);
  }
};

}  // namespace game
