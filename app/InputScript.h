#pragma once
// Timed input for automation: a text file of lines `<frame> <action> [args]`, `#` starts a comment.
//   <frame> down  <x> <y>   touch 0 goes down at pixel (x, y), origin bottom-left
//   <frame> move  <x> <y>
//   <frame> up    <x> <y>
//   <frame> tap   <x> <y>   down at <frame>, up two frames later
//   <frame> key   <name>    escape, space, return, backspace, left, right, up, down, f1
//   <frame> quit
// The windowed runner reads the file named by RUNNER_INPUT_SCRIPT.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

struct InputScriptStep {
  enum Kind { Down, Move, Up, KeyDown, KeyUp, Quit } kind = Down;
  int frame = 0;
  glm::vec2 position{0};
  engine::KeyCode key = engine::KeyCode::None;
};

class InputScript {
 public:
  // The largest frame a line may name (the runner's --frames limit), so the release steps a tap or
  // key adds after it still count.
  static constexpr int kMaxFrame = 1000000000;
  static constexpr size_t kMaxBytes = size_t{16} << 20;

  // False with `error` naming the line when the text is malformed.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);
  // Injects the steps due at `frame`.
  void Apply(int frame, engine::InputState& input) const;
  const std::vector<InputScriptStep>& Steps() const { return steps_; }

 private:
  std::vector<InputScriptStep> steps_;
};
