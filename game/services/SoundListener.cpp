/*
 * Turns a sound name into its SoundType and plays it at full volume; an unknown name is logged as
 * a warning and returns false.
 */
#include "game/services/SoundListener.h"

#include <string>

#include "game/foundation/EnumUtil.h"
#include "game/foundation/UtilsLog.h"
#include "game/services/SoundsManger.h"

namespace game {

bool SoundListener::PlayByName(std::string_view name) {
  auto type = EnumUtil::Parse<SoundType>(name);
  if (!type) {
    UtilsLog::LogWarning("no sound named " + std::string(name));
    return false;
  }
  SoundsManger::Instance().PlaySound(*type, 1.0f);
  return true;
}

}  // namespace game
