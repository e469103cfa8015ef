#pragma once
// Plays a sound named by text, for callers that only have a name (animation events, tools).
#include <string_view>

namespace game {

class SoundListener {
 public:
  // False (and nothing played) for a name that is no SoundType.
  static bool PlayByName(std::string_view name);
};

}  // namespace game
