/*
 * Sorts what the sensor touches by layer and reports it to the current player as an enemy or
 * obstacle hit; other layers, or having no player, end in nothing.
 */
#include "game/gameplay/PlayerNormalCheck.h"

#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/PlayerCtrl.h"

namespace game {

void PlayerNormalCheck::OnTriggerEnter(engine::Collider& other) {
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  if (!player) return;
  engine::GameObject& go = other.GetGameObject();
  if (go.GetLayer() == LayerInfo::EnemyLayer())
    player->OnHitEnemy(go);
  else if (go.GetLayer() == LayerInfo::ObstacleLayer())
    player->OnHitObstacle(go);
}

ENGINE_REGISTER_COMPONENT(PlayerNormalCheck);

}  // namespace game
