/*
 * Turns injected touch, key and text events into state that holds still for a frame. The Inject
 * calls only queue events; Advance plays them into touches, key edges and text, and may leave the
 * tail of the queue for its next call. The static Input functions read the current InputState,
 * with touch 0 standing in for the mouse.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

namespace engine {

InputState* InputState::current_ = nullptr;

void InputState::Push(Event e) {
  // The observer is called before the move, which may empty the event's text.
  if (observer_) observer_(e);
  queue_.push_back(std::move(e));
}

void InputState::InjectTouchDown(int id, glm::vec2 p) { Push({Event::Down, id, p, KeyCode::None, {}}); }
void InputState::InjectTouchMove(int id, glm::vec2 p) { Push({Event::Move, id, p, KeyCode::None, {}}); }
void InputState::InjectTouchUp(int id, glm::vec2 p) { Push({Event::Up, id, p, KeyCode::None, {}}); }
void InputState::InjectTouchCancel(int id) { Push({Event::Cancel, id, {}, KeyCode::None, {}}); }
void InputState::InjectKeyDown(KeyCode k) { Push({Event::KeyDown, 0, {}, k, {}}); }
void InputState::InjectKeyUp(KeyCode k) { Push({Event::KeyUp, 0, {}, k, {}}); }
void InputState::InjectText(const std::string& utf8) { Push({Event::Text, 0, {}, KeyCode::None, utf8}); }

Touch* InputState::FindTouch(int id) {
  for (auto& t : touches_)
    if (t.fingerId == id) return &t;
  return nullptr;
}

void InputState::Advance() {
  std::fill(std::begin(keyDown_), std::end(keyDown_), false);
  std::fill(std::begin(keyUp_), std::end(keyUp_), false);
  text_.clear();
  edges_ = false;
  // Finished touches stayed readable for one frame. They go before the queue is played, so a new
  // press can reuse the id.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }

  // A touch that begins and ends within one frame keeps its Began for this frame and ends in
  // the next, so every press is seen; the rest of the queue waits with it.
  size_t i = 0;
  for (; i < queue_.size(); ++i) {
    const Event& e = queue_[i];
    // Key and text events carry id 0 too, so they must not look up a touch.
    Touch* t = (e.kind <= Event::Cancel) ? FindTouch(e.id) : nullptr;
    bool stop = false;
    switch (e.kind) {
      case Event::Down:
        // The id ended earlier in this same frame: the new press waits, or its Began would hide
        // the release.
        if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) {
          stop = true;
        } else if (t) {
          // A second Down for a touch still held only moves it; the phase stays.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
        } else {
          touches_.push_back({e.id, e.position, {0, 0}, TouchPhase::Began});
        }
        break;
      case Event::Move:
        if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
          // Deltas add up over the frame: x going 10, 14, 11 leaves a delta of 1.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // Began outranks Moved, so a press that moves at once is still seen as a press.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case Event::Up:
      case Event::Cancel:
        // Down at (5,5) and Up at (9,5) in one frame show Began at (9,5) with delta (4,0); the
        // next frame shows Ended with no delta. A Cancel waits likewise, without moving the touch.
        if (t && t->phase == TouchPhase::Began) {
          if (e.kind == Event::Up && e.position != t->position) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
          }
          stop = true;
          if (e.kind == Event::Up) {
            // keep the release for next frame at the same place
            queue_[i].position = t->position;
          }
        } else if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
          if (e.kind == Event::Up) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
          }
          t->phase = e.kind == Event::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        break;
      case Event::KeyDown:
        // Only a change of the held state makes an edge, so repeated downs count once. Down and up
        // within one frame set both edges and leave the key not held.
        if (!keyHeld_[Index(e.key)]) keyDown_[Index(e.key)] = edges_ = true;
        keyHeld_[Index(e.key)] = true;
        break;
      case Event::KeyUp:
        if (keyHeld_[Index(e.key)]) keyUp_[Index(e.key)] = edges_ = true;
        keyHeld_[Index(e.key)] = false;
        break;
      case Event::Text:
        text_ += e.text;
        edges_ = edges_ || !e.text.empty();
        break;
    }
    // Leaves before i advances, so the event that stopped the loop stays first in the queue.
    if (stop) break;
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(i));
}

namespace {
InputState& In() {
  assert(InputState::Current() && "no engine running");
  return *InputState::Current();
}
const Touch* TouchZero() {
  for (const auto& t : In().Touches())
    if (t.fingerId == 0) return &t;
  return nullptr;
}
glm::vec2 gLastMouse{0, 0};
}  // namespace

int Input::TouchCount() { return static_cast<int>(In().Touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = In().Touches();
  // An index out of range gives a default Touch.
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::Touches() { return In().Touches(); }
bool Input::GetKeyDown(KeyCode key) { return In().GetKeyDown(key); }
bool Input::GetKey(KeyCode key) { return In().GetKey(key); }
bool Input::GetKeyUp(KeyCode key) { return In().GetKeyUp(key); }

bool Input::GetMouseButton(int button) {
  // Buttons other than 0 have no touch behind them and read as not pressed.
  const Touch* t = button == 0 ? TouchZero() : nullptr;
  return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown(int button) {
  const Touch* t = button == 0 ? TouchZero() : nullptr;
  return t && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
  const Touch* t = button == 0 ? TouchZero() : nullptr;
  // A cancelled touch also counts as the button coming up.
  return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}
glm::vec2 Input::MousePosition() {
  // Remembers the position so that it can still be returned once touch 0 is gone; (0,0) until one
  // has been read.
  if (const Touch* t = TouchZero()) gLastMouse = t->position;
  return gLastMouse;
}

}  // namespace engine
