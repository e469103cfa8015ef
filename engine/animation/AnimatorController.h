#pragma once
// An animator controller asset: triggers, clips and layers of states with transitions.
//
//   {
//     "triggers": ["Run", "Punch"],
//     "clips": { "Run": { "length": 0.6, "tracks": [
//         { "path": "LegL", "rotation": [[0, -30, 0, 0], [0.3, 30, 0, 0], [0.6, -30, 0, 0]] },
//         { "path": "Body", "position": [[0, 0, 1, 0], [0.3, 0, 1.1, 0]] } ] } },
//     "layers": [ { "name": "Base", "weight": 1, "defaultState": "Idle",
//         "states": [ { "name": "Run", "clip": "Run", "loop": true, "speed": 1 } ],
//         "transitions": [ { "from": "Any", "to": "Run", "trigger": "Run", "duration": 0.1 },
//                          { "from": "Punch", "to": "Idle", "exitTime": 1 } ] } ]
//   }
//
// A state's `length` defaults to its clip's; a state without a clip just keeps time. A
// transition fires on its trigger, at its exit time (normalized), or when both hold; "Any"
// (or no "from") is any state and needs a trigger. `duration` is a cross-fade in seconds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Asset.h"

namespace engine {

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into the controller's clips, -1 for none
  float length = 1.0f;
  bool loop = false;
  float speed = 1.0f;
};

struct AnimatorTransition {
  int from = -1;      // state index, -1 for any state
  int to = 0;
  int trigger = -1;   // trigger index, -1 for none
  float exitTime = -1;  // normalized; < 0 when the transition has none
  float duration = 0;   // cross-fade seconds
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int FindState(std::string_view name) const;
};

class AnimatorController : public Asset {
 public:
  // Parses a controller; on failure returns nullptr and sets `error` to the fault, naming the
  // field ("layers[0].states[2].clip: no clip named \"Runn\"").
  static std::shared_ptr<AnimatorController> Parse(std::string_view json, std::string& error);

  std::vector<std::string> triggers;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  int FindTrigger(std::string_view name) const;
};

}  // namespace engine
