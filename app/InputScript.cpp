/*
 * Turns a text script into touch, key and quit steps sorted by frame, and feeds those due at a
 * given frame into the engine's input. Load reads the file and hands its text to Parse, which
 * rebuilds the list; Apply then only reads it. One line may add two steps, a press and a later
 * release, so sorting waits until every line is read. Steps are matched by exact frame number, so
 * a frame Apply is not called for has its steps passed over.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"

namespace {

// Names match exactly, case included: "Escape" or an empty name gives None, which Parse reports as
// an error.
engine::KeyCode KeyByName(const std::string& name) {
  using engine::KeyCode;
  static const std::pair<const char*, KeyCode> keys[] = {
      {"escape", KeyCode::Escape}, {"space", KeyCode::Space}, {"return", KeyCode::Return},
      {"backspace", KeyCode::Backspace}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
      {"up", KeyCode::Up}, {"down", KeyCode::Down}, {"f1", KeyCode::F1}};
  for (auto& [n, k] : keys)
    if (name == n) return k;
  return KeyCode::None;
}

// equal_range compares step with frame and frame with step, so both argument orders are needed.
struct ByFrame {
  bool operator()(const InputScriptStep& s, int frame) const { return s.frame < frame; }
  bool operator()(int frame, const InputScriptStep& s) const { return frame < s.frame; }
};

}  // namespace

// Steps from lines before a bad one stay in the list unsorted, so Apply may be used only after a
// true result.
bool InputScript::Parse(const std::string& text, std::string& error) {
  steps_.clear();
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    // A line that is all comment becomes blank and is skipped, yet still counts towards the line
    // number in errors.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string action;
    InputScriptStep s;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!(in >> s.frame)) {
      // A number too large for an int fails here too.
      error = "line " + std::to_string(lineNo) + ": expected a frame number from 0 to " + std::to_string(kMaxFrame);
      return false;
    }
    if (s.frame < 0 || s.frame > kMaxFrame) {
      error = "line " + std::to_string(lineNo) + ": frame number beyond 0 to " + std::to_string(kMaxFrame);
      return false;
    }
    if (!(in >> action)) {
      error = "line " + std::to_string(lineNo) + ": expected an action after the frame";
      return false;
    }
    // Returns false so that one return statement both sets the message and ends the parse.
    auto bad = [&](const char* why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (action == "down" || action == "move" || action == "up" || action == "tap") {
      if (!(in >> s.position.x >> s.position.y)) return bad("expected x and y pixels");
      s.kind = action == "move" ? InputScriptStep::Move : action == "up" ? InputScriptStep::Up : InputScriptStep::Down;
      steps_.push_back(s);
      if (action == "tap") {
        InputScriptStep up = s;
        up.kind = InputScriptStep::Up;
        // A tap at frame 10 becomes Down at 10 and Up at 12.
        up.frame = s.frame + 2;
        steps_.push_back(up);
      }
    } else if (action == "key") {
      std::string name;
      in >> name;
      s.key = KeyByName(name);
      if (s.key == engine::KeyCode::None) return bad("unknown key name");
      s.kind = InputScriptStep::KeyDown;
      steps_.push_back(s);
      InputScriptStep up = s;
      up.kind = InputScriptStep::KeyUp;
      up.frame = s.frame + 1;
      steps_.push_back(up);
    } else if (action == "quit") {
      s.kind = InputScriptStep::Quit;
      steps_.push_back(s);
    } else {
      return bad("unknown action (down, move, up, tap, key, quit)");
    }
  }
  // Releases were added ahead of their time: a tap at 10 followed by a move at 11 is stored as 10,
  // 12, 11. The stable sort mends that and keeps script order within a frame.
  std::stable_sort(steps_.begin(), steps_.end(),
                   [](const InputScriptStep& a, const InputScriptStep& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  auto text = engine::ReadTextFile(path, kMaxBytes);
  if (!text) {
    // errno still holds the reason for the failed read here; another call placed in between could
    // overwrite it.
    error = errno == EISDIR  ? path + " is a folder, not a script"
            : errno == EFBIG ? path + " is larger than " + std::to_string(kMaxBytes >> 20) + " MB, not a script"
                             : "cannot read " + path + ": " + engine::FileErrorText(errno);
    return false;
  }
  if (!Parse(*text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void InputScript::Apply(int frame, engine::InputState& input) const {
  // Steps are sorted by frame, so a long script costs a search per frame, not a walk.
  auto [first, last] = std::equal_range(steps_.begin(), steps_.end(), frame, ByFrame{});
  // With steps at frames 5, 10, 10 and 12, frame 10 yields the middle two, and a frame without
  // steps yields an empty range.
  for (auto it = first; it != last; ++it) {
    const InputScriptStep& s = *it;
    switch (s.kind) {
      case InputScriptStep::Down: input.InjectTouchDown(0, s.position); break;
      case InputScriptStep::Move: input.InjectTouchMove(0, s.position); break;
      case InputScriptStep::Up: input.InjectTouchUp(0, s.position); break;
      case InputScriptStep::KeyDown: input.InjectKeyDown(s.key); break;
      case InputScriptStep::KeyUp: input.InjectKeyUp(s.key); break;
      case InputScriptStep::Quit: engine::Application::Quit(); break;
    }
  }
}
