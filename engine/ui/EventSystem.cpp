/*
 * OnInput drives everything: it raycasts each touch and hands the object hit to Press, Move or
 * Release, which report hover changes through EnterExit. A pointer's entry in pointers_ lives from
 * first sight until release, while the click series is kept in separate maps because it has to
 * outlast a lift. Handlers run in the middle of these steps and may change the tree, so objects
 * are held as Refs and the UI is marked stale after events.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"

namespace engine {

bool EnabledForEvents(Component& c) {
  if (!c.IsAlive()) return false;
  // A Behaviour has its own enabled state to honour; other components count as enabled while their
  // object is active in the tree.
  auto* b = dynamic_cast<Behaviour*>(&c);
  return b ? b->IsActiveAndEnabled() : c.GetGameObject().ActiveInHierarchy();
}

EventSystem& EventSystem::Get() { return Engine::Current().System<EventSystem>(); }

GameObject* EventSystem::Raycast(glm::vec2 p) { return UISystem::Get().RaycastTop(p); }

bool EventSystem::IsPointerOverUI(glm::vec2 p) { return UISystem::Get().IsPointerOverUI(p); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const auto& [id, p] : pointers_)
    if ((pointerId < 0 || id == pointerId) && p.data.pointerEnter) return true;
  return false;
}

void EventSystem::SetSelected(GameObject* go) {
  if (selected_ == go) return;
  GameObject* old = selected_.Get();
  // Stored before the handlers run, so a deselect handler already sees the new selection. If that
  // handler selects something else, the check below keeps the select event from going to `go`.
  selected_ = Ref<GameObject>(go);
  if (old) Execute<DeselectHandler>(old, [](DeselectHandler& h) { h.OnDeselect(); });
  if (go && selected_ == go) Execute<SelectHandler>(go, [](SelectHandler& h) { h.OnSelect(); });
}

void EventSystem::SetTextInputWanted(bool wanted) {
  if (wanted == textInputWanted_) return;
  textInputWanted_ = wanted;
  textInputWantedChanged.Emit(wanted);
}

void EventSystem::OnInput() {
  UISystem& ui = UISystem::Get();
  ui.MarkStale();
  for (auto& [id, p] : pointers_) p.seen = false;
  const std::vector<Touch> touches = Input::Touches();  // a handler may change the input state
  for (const Touch& t : touches) {
    auto [it, fresh] = pointers_.try_emplace(t.fingerId);
    Pointer& p = it->second;
    p.seen = true;
    PointerEventData& e = p.data;
    glm::vec2 old = e.position;
    e.pointerId = t.fingerId;
    e.position = t.position;
    e.delta = fresh || t.phase == TouchPhase::Began ? glm::vec2(0) : t.position - old;
    GameObject* hit = Raycast(t.position);
    // A finger seen for the first time is pressed whatever its phase, so one that has already
    // ended still gets its down before the up below.
    if (t.phase == TouchPhase::Began || fresh) {
      Press(e, hit);
      if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // The last movement goes out before the release, so a drag handler hears the final position.
      if (e.delta != glm::vec2(0)) Move(e, hit, true);
      Release(e, hit, t.phase == TouchPhase::Canceled);
      pointers_.erase(it);
      continue;
    }
    Move(e, hit, e.delta != glm::vec2(0));
  }
  // A pointer that vanished without an end (input reset) is released where it was.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // With nothing hit and canceled set, this sends up and end-drag as needed but no click.
    Release(it->second.data, nullptr, true);
    it = pointers_.erase(it);
  }
}

void EventSystem::Press(PointerEventData& e, GameObject* hit) {
  UISystem& ui = UISystem::Get();
  e.pressPosition = e.position;
  e.eligibleForClick = true;
  e.dragging = false;
  e.delta = {0, 0};
  EnterExit(e, hit);

  // Selection moves to what was pressed (or is cleared), which ends an edit elsewhere.
  SetSelected(HandlerObject<SelectHandler>(hit));

  GameObject* press = HandlerObject<PointerDownHandler>(hit);
  if (press) {
    Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    ui.MarkStale();
  } else {
    // With no down handler the nearest click handler is recorded as the press, so Release can
    // still click it.
    press = HandlerObject<PointerClickHandler>(hit);
  }
  double now = Time::UnscaledTime();
  Ref<GameObject>& last = lastPress_[e.pointerId];
  double& lastTime = lastPressTime_[e.pointerId];
  int& count = lastClickCount_[e.pointerId];
  // Each press is measured against the one before it: presses on one object at 0, 0.2 and 0.4
  // seconds count 1, 2, 3 at the default interval. Another object, a longer gap or no press target
  // starts again at 1.
  count = press && last == press && now - lastTime < doubleClickInterval ? count + 1 : 1;
  e.clickCount = count;
  last = Ref<GameObject>(press);
  lastTime = now;
  e.clickTime = now;
  e.pointerPress = Ref<GameObject>(press);
  e.rawPointerPress = Ref<GameObject>(hit);
  e.lastPress = Ref<GameObject>(press);
  e.pointerDrag = Ref<GameObject>(HandlerObject<DragHandler>(hit));
}

void EventSystem::Move(PointerEventData& e, GameObject* hit, bool moved) {
  UISystem& ui = UISystem::Get();
  EnterExit(e, hit);
  GameObject* drag = e.pointerDrag.Get();
  if (!drag || !moved) return;
  if (!e.dragging && glm::distance(e.position, e.pressPosition) >= dragThreshold) {
    Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
    ui.MarkStale();
  }
  if (!e.dragging) return;
  if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    // Cleared so that Release finds no press and sends neither a second up nor a click.
    e.pointerPress.Reset();
    e.rawPointerPress.Reset();
  }
  if ((drag = e.pointerDrag.Get())) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(e); });
  ui.MarkStale();
}

void EventSystem::Release(PointerEventData& e, GameObject* hit, bool canceled) {
  UISystem& ui = UISystem::Get();
  if (GameObject* press = e.pointerPress.Get()) {
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    ui.MarkStale();
    // The object under the pointer must lead up to the same click handler, so lifting over a child
    // of the pressed button still clicks it.
    if (!canceled && e.eligibleForClick && e.pointerPress == press &&
        HandlerObject<PointerClickHandler>(hit) == press)
      Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
    Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(e); });
  e.eligibleForClick = false;
  e.pointerPress.Reset();
  e.rawPointerPress.Reset();
  e.pointerDrag.Reset();
  // Cleared only after up, click and end-drag, so those handlers can still see that the pointer
  // was dragging.
  e.dragging = false;
  // A finger that lifts is no longer over anything.
  EnterExit(e, nullptr);
  ui.MarkStale();
}

void EventSystem::EnterExit(PointerEventData& e, GameObject* hit) {
  GameObject* old = e.pointerEnter.Get();
  if (old == hit) return;
  // Objects that stay under the pointer (common ancestors) hear neither exit nor enter.
  std::vector<Ref<GameObject>> oldChain, newChain;
  // Both chains run from the object up to the root. Moving between two buttons in one panel exits
  // the first and enters the second, and the panel hears nothing.
  for (GameObject* g = old; g; g = g->ParentObject()) oldChain.emplace_back(g);
  for (GameObject* g = hit; g; g = g->ParentObject()) newChain.emplace_back(g);
  auto contains = [](const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& g) {
    for (const auto& c : chain)
      if (c == g) return true;
    return false;
  };
  e.pointerEnter = Ref<GameObject>(hit);
  for (auto& g : oldChain)
    if (!contains(newChain, g))
      Execute<PointerExitHandler>(g.Get(), [&](PointerExitHandler& h) { h.OnPointerExit(e); });
  // Walked backwards so that parents are entered before their children; the exits above go from
  // child to parent.
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    if (!contains(oldChain, *it))
      Execute<PointerEnterHandler>(it->Get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
  UISystem::Get().MarkStale();
}

}  // namespace engine
