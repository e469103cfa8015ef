/*
 * Breaks the wall when the hero touches it and is bound for a farther end point, turning its
 * bricks into loose bodies pushed from the point of contact.
 */
#include "game/gameplay/LevelEndWallCtrl.h"

#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/PlayerCtrl.h"

namespace game {

void LevelEndWallCtrl::Fields(engine::FieldVisitor& v) {
  v("mItems", mItems);
  v("idx", idx);
  v("mForce", mForce);
  v("mExploreRadious", mExploreRadious);
}

void LevelEndWallCtrl::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().GetLayer() != LayerInfo::PlayerLayer()) return;
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  // The wall gives way only if its index is below the hero's: with end index 3, walls 0, 1 and 2
  // break and 3 stands.
  if (!player || idx >= player->GetEndIndex()) return;
  Explode(other.ClosestPoint(GetTransform().Position()));
}

void LevelEndWallCtrl::Explode(const glm::vec3& point) {
  mExploded = true;
  for (const auto& item : mItems) {
    engine::Rigidbody* brick = item.Get();
    if (!brick) continue;
    // A kinematic body ignores forces, so this must come before the push.
    brick->SetIsKinematic(false);
    brick->AddExplosionForce(mForce, point, mExploreRadious, -1, engine::ForceMode::Impulse);
  }
}

ENGINE_REGISTER_COMPONENT(LevelEndWallCtrl);

}  // namespace game
