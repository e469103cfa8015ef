#include "game/gameplay/LayerInfo.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace game {

namespace {
// A missing name is a broken project set-up: say so once and match nothing.
int Lookup(const char* name) {
  int layer = engine::Layers::NameToLayer(name);
  if (layer < 0) engine::Log::Error("layers", "ProjectSettings.json has no layer named '", name, "'");
  return layer;
}
}  // namespace

int LayerInfo::PlayerLayer() {
  static const int layer = Lookup(kPlayer);
  return layer;
}
int LayerInfo::EnemyLayer() {
  static const int layer = Lookup(kEnemy);
  return layer;
}
int LayerInfo::ObstacleLayer() {
  static const int layer = Lookup(kObstacle);
  return layer;
}
int LayerInfo::MoneyCheckLayer() {
  static const int layer = Lookup(kMoneyCheck);
  return layer;
}
int LayerInfo::PropLayer() {
  static const int layer = Lookup(kProp);
  return layer;
}

}  // namespace game
