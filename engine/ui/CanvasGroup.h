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

  // What AllowsInteraction read on its way up, so a widget asking every frame can tell it would
  // read the same again: the groups met and their flags, nearest first, and which groups were
  // in place and how the tree was shaped then. Past kMax groups it is not kept.
  struct Trail {
    static constexpr int kMax = 4;
    Ref<CanvasGroup> groups[kMax];
    bool interactable[kMax] = {};
    bool ignoreParents[kMax] = {};
    int count = -1;  // -1: nothing kept
    uint64_t presence = 0, hierarchy = 0;
    bool allows = true;
    // The answer kept, when everything it was read from still stands.
    bool Holds() const;
  };
  static bool AllowsInteraction(const GameObject& go, Trail& trail);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static uint64_t presence_;  // bumped as groups are enabled and disabled
};

}  // namespace engine
