#pragma once
// Checkpoints of a run, so a replay finds the frame where it parts from its recording instead of
// only noticing at the end (by then the hero is back on a start screen and may look the same).
// A checkpoint holds the values a player sees (flow state, pause, time scale, level, money, the
// level's coins, lives, energy), the number of objects, one hash of every transform, and a short
// hash of each object's own place, written as the changes since the last checkpoint.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

// FNV-1a over each object's name, active flag and local position, rotation and scale, depth first.
uint64_t TransformHash(engine::Engine& engine);

class StateCheck {
 public:
  // Often enough to name the moment (half a second of play), seldom enough to stay cheap.
  static constexpr int kEveryFrames = 30;

  // This frame's checkpoint as the words of a recording's "check" line; remembers each object's
  // hash so the next one writes only what moved.
  std::string Take(engine::Engine& engine);
  // Takes this frame's checkpoint and compares it with the recorded one (they must come in the
  // recording's order): empty when they agree, else what differs, fields first, then the first
  // object whose place differs, by path.
  std::string Compare(engine::Engine& engine, const std::string& recorded);

 private:
  struct Snapshot {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<uint32_t> objects;
    std::vector<engine::Transform*> transforms;  // this frame's, for naming one
    uint64_t all = 0;
  };
  static Snapshot Measure(engine::Engine& engine);
  friend uint64_t TransformHash(engine::Engine& engine);
  std::vector<uint32_t> last_;      // recording: the objects at the last checkpoint
  std::vector<uint32_t> recorded_;  // replay: the recorded objects, rebuilt from the changes
};
