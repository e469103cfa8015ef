/*
 * Builds the first-start record, stamping version and creation time over the member defaults.
 */
#include "game/data/UserInfoModel.h"

#include "engine/platform/Application.h"

namespace game {

UserInfoModel UserInfoModel::Fresh() {
  UserInfoModel m;
  m.currentVersion = engine::Application::Version();
  m.mLastLogin = engine::Clock::NowLocal();
  return m;
}

}  // namespace game
