#pragma once
// Pointer event data and the handler interfaces a behaviour implements to receive events.
// Events go to the topmost widget under the pointer and bubble up to the nearest object that has
// an enabled handler of the event's kind; every enabled handler of that kind on that object
// receives it.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0};
  glm::vec2 pressPosition{0};
  glm::vec2 delta{0};          // since the last event of this pointer
  int clickCount = 0;          // 2 for the second press on the same object within the interval
  double clickTime = 0;        // unscaled time of the last press
  Ref<GameObject> pointerPress;     // the object that took the press (or the click handler)
  Ref<GameObject> rawPointerPress;  // the widget hit by the press
  Ref<GameObject> pointerDrag;      // the drag handler of the press
  Ref<GameObject> pointerEnter;     // the widget the pointer is over
  Ref<GameObject> lastPress;
  bool dragging = false;
  bool eligibleForClick = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Sent when the pointer goes up over the object that took the press.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The selected object (an input field being edited) is told when it gains and loses selection.
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
};
class DeselectHandler {
 public:
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace engine
