#pragma once
// Turns this frame's touches (touch 0 is also the mouse) into pointer events on UI widgets.
// Per pointer, in this order: on a press, enter and down (the press goes to the nearest down
// handler, or failing that the nearest click handler); while held, enter/exit as the widget
// under the pointer changes, begin-drag once it moved past the drag threshold, then drag (a
// drag takes the pointer from a press on another object: that one gets its up and no click);
// on release, up, click (when released over the object that took the press), end-drag, exit.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Signal.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Behaviour;

class EventSystem : public EngineSystem {
 public:
  static EventSystem& Get();
  int Order() const override { return -50; }

  void OnInput() override;

  float dragThreshold = 10;        // pixels
  float doubleClickInterval = 0.3f;  // seconds between presses that count as one series

  // True when a UI element catches the screen point.
  bool IsPointerOverUI(glm::vec2 screenPoint);
  // True when the given pointer (any pointer for -1) is currently over a UI element.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  GameObject* Selected() const { return selected_.Get(); }
  void SetSelected(GameObject* go);

  // The on-screen keyboard (system text input) is wanted while true.
  bool TextInputWanted() const { return textInputWanted_; }
  void SetTextInputWanted(bool wanted);
  OwnedSignal<EventSystem, bool> textInputWantedChanged;

  // The nearest object at or above `go` with an enabled component of kind H.
  template <class H>
  static GameObject* HandlerObject(GameObject* go);
  // Calls fn on every enabled component of kind H on `go`; false when there was none.
  template <class H, class Fn>
  static bool Execute(GameObject* go, Fn&& fn);

 private:
  struct Pointer {
    PointerEventData data;
    bool seen = false;
  };
  void Press(PointerEventData& e, GameObject* hit);
  void Move(PointerEventData& e, GameObject* hit, bool moved);
  void Release(PointerEventData& e, GameObject* hit, bool canceled);
  void EnterExit(PointerEventData& e, GameObject* hit);
  GameObject* Raycast(glm::vec2 p);

  std::map<int, Pointer> pointers_;
  std::map<int, Ref<GameObject>> lastPress_;
  std::map<int, double> lastPressTime_;
  std::map<int, int> lastClickCount_;
  Ref<GameObject> selected_;
  bool textInputWanted_ = false;
};

bool EnabledForEvents(Component& c);

template <class H>
GameObject* EventSystem::HandlerObject(GameObject* go) {
  for (GameObject* g = go; g; g = g->ParentObject()) {
    for (const auto& c : g->Components())
      if (auto* h = dynamic_cast<H*>(c.get()); h && EnabledForEvents(*c)) return g;
  }
  return nullptr;
}

template <class H, class Fn>
bool EventSystem::Execute(GameObject* go, Fn&& fn) {
  if (!go || !go->IsAlive()) return false;
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->Components())
    if (dynamic_cast<H*>(c.get()) && EnabledForEvents(*c)) targets.emplace_back(c.get());
  for (auto& t : targets)
    if (Component* c = t.Get(); c && EnabledForEvents(*c)) fn(*dynamic_cast<H*>(c));
  return !targets.empty();
}

}  // namespace engine
