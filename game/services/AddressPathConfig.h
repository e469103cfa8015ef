#pragma once
// Fixed address texts from which callers build asset addresses (paths under assets/).
//   gameConfigPath                      the tuning asset, as it stands
//   uiSpritePath + name (+ ".png")      UI sprites, e.g. the skin icons
//   levelScenePath + row name + ".scene" level scenes
//   heroModelPath, skin key             hero models, e.g. "Heroes/Hero1002.prefab"
//   soundPath + clip name (+ ".wav")    sound clips
#include <string>

namespace game {

class AddressPathConfig {
 public:
  static inline const std::string gameConfigPath = "Config/GameConfig.asset";
  static inline const std::string uiSpritePath = "UI/Sprites/";
  static inline const std::string levelScenePath = "Levels/";
  static inline const std::string heroModelPath = "Heroes/";
  static inline const std::string soundPath = "Sounds/";
};

}  // namespace game
