/*
 * Passes a text to the engine's logger under "game" with a fixed prefix, provided the switch is
 * on.
 */
#include "game/foundation/UtilsLog.h"

#include "engine/core/Log.h"

namespace game {
namespace {
constexpr std::string_view kPrefix = "[RunnerKit] ";
}

void UtilsLog::LogWarning(std::string_view text) {
  if (LogEnabled) engine::Log::Warning("game", kPrefix, text);
}

void UtilsLog::LogError(std::string_view text) {
  if (LogEnabled) engine::Log::Error("game", kPrefix, text);
}

}  // namespace game
