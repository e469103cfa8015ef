#pragma once
// Alpha, interactability and raycast blocking for a whole subtree. Alpha multiplies down the
// tree; a group that ignores its parents starts afresh.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class CanvasGroup : public Behaviour {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  void Fields(FieldVisitor& v) override;

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Combined over this object and its ancestors, as seen by a widget on `go`.
  static float EffectiveAlpha(const GameObject& go);
  static bool AllowsInteraction(const GameObject& go);
  static bool AllowsRaycasts(const GameObject& go);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
