#pragma once
// Touches and keys for the current frame. Positions are in pixels with the origin at the
// bottom-left of the screen (y up), as common engines report them. Hosts and tests feed raw
// events through InputState::Inject*; they take effect at the input phase of the next frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};
  glm::vec2 deltaPosition{0};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// Keys the game uses; Escape is also the phone's back key.
enum class KeyCode { None, Escape, Space, Return, Backspace, Left, Right, Up, Down, F1, Count };

class InputState {
 public:
  // Raw events, applied at the next input phase in the order given.
  void InjectTouchDown(int fingerId, glm::vec2 position);
  void InjectTouchMove(int fingerId, glm::vec2 position);
  void InjectTouchUp(int fingerId, glm::vec2 position);
  void InjectTouchCancel(int fingerId);
  void InjectKeyDown(KeyCode key);
  void InjectKeyUp(KeyCode key);
  void InjectText(const std::string& utf8);

  // Called by the frame loop: turns the queued events into this frame's state. A frame with no
  // events, no touches and nothing pressed or released last frame leaves the state as it is.
  void BeginFrame() {
    if (!queue_.empty() || !touches_.empty() || edges_) Advance();
  }

  const std::vector<Touch>& Touches() const { return touches_; }
  bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
  bool GetKey(KeyCode key) const { return keyHeld_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }
  const std::string& TextThisFrame() const { return text_; }

  // A raw event as injected.
  struct Event {
    enum Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Text } kind;
    int id;
    glm::vec2 position;
    KeyCode key;
    std::string text;
  };
  // Sees every raw event as it is injected, from any host (recordings of a run's input).
  void SetObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }

  // The state the static front reads: the running engine's, handed over by the engine (input
  // sits below it and knows no engine).
  static InputState* Current() { return current_; }
  static void SetCurrent(InputState* state) { current_ = state; }

 private:
  static InputState* current_;
  void Push(Event e);
  void Advance();
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  Touch* FindTouch(int id);

  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  bool keyDown_[static_cast<size_t>(KeyCode::Count)] = {};
  bool keyHeld_[static_cast<size_t>(KeyCode::Count)] = {};
  bool keyUp_[static_cast<size_t>(KeyCode::Count)] = {};
  std::string text_;
  bool edges_ = false;  // a key went down or up, or text came, this frame
  std::function<void(const Event&)> observer_;
};

// Static front over the current engine's input.
class Input {
 public:
  static int TouchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Touch 0 seen as a mouse: held, pressed this frame, released this frame, position.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 MousePosition();
};

}  // namespace engine
