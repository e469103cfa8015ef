#pragma once
// Physics layer numbers by which the sensors recognise each other, looked up by name once.
namespace game {

class LayerInfo {
 public:
  static inline const char* const kPlayer = "Player";
  static inline const char* const kEnemy = "Enemy";
  static inline const char* const kObstacle = "Obstacle";
  static inline const char* const kMoneyCheck = "MoneyCheck";
  static inline const char* const kProp = "Prop";

  static int PlayerLayer();
  static int EnemyLayer();
  static int ObstacleLayer();
  static int MoneyCheckLayer();
  static int PropLayer();
};

}  // namespace game
