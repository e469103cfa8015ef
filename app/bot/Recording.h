#pragma once
// A run's input, frame by frame, with what else it needs to repeat exactly: the build's version,
// the random seed and the wall-clock second it started at. Text, one item a line:
//   runner-recording 1
//   version <build version>
//   seed <S>
//   clock <seconds since the epoch>
//   <frame> down|move|up <finger> <x> <y>    pixels, origin bottom-left
//   <frame> cancel <finger>
//   <frame> keydown|keyup <key name>
//   <frame> text <UTF-8 bytes in hex>
//   end <frames>                             the run's length; a file without it was cut short
// Frames count from 0 and never go back.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/input/Input.h"

struct RecordedEvent {
  int frame = 0;
  engine::InputState::Event event;
};

struct Recording {
  static constexpr const char* kMagic = "runner-recording 1";
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  static constexpr int kMaxFinger = 9;

  std::string version;
  uint32_t seed = 0;
  std::time_t clock = 0;
  int frames = 0;
  std::vector<RecordedEvent> events;

  std::string ToText() const;
  // False with `error` naming the line and the fault; `out` is left as it was.
  static bool Parse(const std::string& text, Recording& out, std::string& error);
  static bool Load(const std::string& path, Recording& out, std::string& error);
  bool Save(const std::string& path, std::string& error) const;
};

// Plays a recording's events back into an input state, frame by frame.
class RecordingPlayer {
 public:
  explicit RecordingPlayer(const Recording& recording) : recording_(recording) {}
  void Apply(int frame, engine::InputState& input);

 private:
  const Recording& recording_;
  size_t next_ = 0;
};
