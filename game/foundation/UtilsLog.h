#pragma once
// The game's own log switch on top of the engine's logger. Off unless a developer turns it on;
// while off nothing is written (or buffered).
#include <string_view>

namespace game {

class UtilsLog {
 public:
  static inline bool LogEnabled = false;

  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
};

}  // namespace game
