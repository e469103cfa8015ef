#pragma once
// A run's input, frame by frame, with what else it needs to repeat exactly, and checkpoints of the
// state it reached so a replay notices where it parts from the run. Text, one item a line:
//   runner-recording 2
//   version <build version>
//   commit <git commit of the build> [dirty]
//   assets <hash of the assets folder>
//   save <hash of the data folder the run started from>
//   window <width> <height>
//   seed <S>
//   clock <milliseconds since the epoch>
//   <frame> down|move|up <finger> <x> <y>    pixels, origin bottom-left
//   <frame> cancel <finger>
//   <frame> keydown|keyup <key name>
//   <frame> text <UTF-8 bytes in hex>
//   <frame> check <name>=<value> ...         the state before that frame's input (see StateCheck.h)
//   end <frames>                             the run's length; a file without it was cut short
// Frames count from 0 and never go back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

struct RecordedEvent {
  int frame = 0;
  engine::InputState::Event event;
};

struct RecordedCheck {
  int frame = 0;
  std::string text;  // the words after "check", as StateCheck wrote them
};

// What must be the same for a replay to repeat its run; each line of the header but the seed and clock.
struct RecordingOrigin {
  std::string version;
  std::string commit;
  bool dirty = false;
  std::string assets;
  std::string save;
  int width = 0, height = 0;

  // The first difference from `other`, said as "<what>: recorded X, this run Y"; empty when none.
  std::string DifferenceFrom(const RecordingOrigin& other) const;
};

struct Recording {
  static constexpr const char* kMagic = "runner-recording 2";
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  static constexpr int kMaxFinger = 9;
  // A run that goes on long after its last touch is a mistake or a trap (an `end` of a billion
  // frames plays for eight hours): ten minutes of play at 60 frames a second.
  static constexpr int kMaxFramesAfterInput = 10 * 60 * 60;

  RecordingOrigin origin;
  uint32_t seed = 0;
  int64_t clockMs = 0;
  int frames = 0;
  std::vector<RecordedEvent> events;
  std::vector<RecordedCheck> checks;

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
