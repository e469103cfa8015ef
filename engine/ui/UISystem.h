#pragma once
// The canvases of the running engine: their layout, their widgets in draw order, hit tests
// and draw lists. One pass walks each root canvas once; a canvas that overrides sorting starts a
// sorting group of its own, and groups draw in ascending sorting order (ties in the order their
// canvases were enabled).
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Canvas;
class Graphic;
class GameObject;
class RectTransform;

struct UIElement {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;  // the graphic's own
  float alpha = 1;             // product of the canvas groups above it
  bool blocksRaycasts = true;
  bool clipped = false;
  UIRect clip;                 // world space
};

struct UISortGroup {
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  int discovery = 0;
  bool raycastable = false;   // a raycaster sits on its canvas or an enclosing one
  bool screenSpace = true;
  std::vector<UIElement> elements;
};

class UISystem : public EngineSystem {
 public:
  static UISystem& Get();
  static UISystem* Find();
  int Order() const override { return -100; }

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }

  // Lays out every canvas and collects the widgets in draw order.
  void Refresh();
  // Refreshes only when something may have changed since the last pass of this frame.
  void RefreshIfStale();
  void MarkStale() { stale_ = true; }
  // Groups from the bottom of the screen's stack to the top.
  const std::vector<const UISortGroup*>& DrawOrder() const { return order_; }

  // The widget object drawn topmost at a screen point among the raycast targets, or none.
  // Walks from the top of the draw order down and stops at the first hit, laying out only what
  // it visits, so it needs no pass of its own and is always current.
  GameObject* RaycastTop(glm::vec2 screenPoint);
  // Every raycast target under the point, topmost first.
  void RaycastAll(glm::vec2 screenPoint, std::vector<GameObject*>& hits);
  // True when any UI element catches the point (always on a fresh pass).
  bool IsPointerOverUI(glm::vec2 screenPoint);

  // Fills one draw list per sorting group, in draw order (lists are reused between calls).
  void BuildDrawLists(std::vector<UIDrawList>& lists);

  void OnInput() override { stale_ = true; }
  void OnEndOfFrame() override { stale_ = true; }

 private:
  struct WalkState {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    UIRect clip;
  };
  size_t NewGroup(Canvas& canvas, bool raycastable);
  void Walk(RectTransform& rect, WalkState state, size_t group);
  template <class Fn>
  void ForEachHit(glm::vec2 p, Fn&& fn);
  Graphic* HitIn(RectTransform& rect, WalkState state, glm::vec2 p);
  struct GroupRoot {
    Canvas* canvas;
    int sortingOrder;
    std::vector<int> key;  // root canvas index, then sibling indices: hierarchy order
  };
  std::vector<GroupRoot> groupRoots_;

  std::vector<Canvas*> canvases_;
  std::vector<UISortGroup> groups_;
  size_t groupCount_ = 0;
  std::vector<const UISortGroup*> order_;
  bool stale_ = true;
};

}  // namespace engine
