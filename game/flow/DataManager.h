#pragma once
// One static field per main manager, filled once during start-up. Filling them is what creates
// the managers, in this order; each starts its own loading as it is created.
namespace game {

class HeroInfoManager;
class LevelInfoManager;
class Sheet1Manager;
class UserInfoManager;
class GameManager;

class DataManager {
 public:
  static inline HeroInfoManager* heroInfoManager = nullptr;
  static inline LevelInfoManager* levelInfoManager = nullptr;
  static inline Sheet1Manager* sheet1Manager = nullptr;
  static inline UserInfoManager* userInfoManager = nullptr;
  static inline GameManager* gameManager = nullptr;

  static void InitManagers();
};

}  // namespace game
