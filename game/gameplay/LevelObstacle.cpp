/*
 * Throws an obstacle's pieces apart when a rushing or shielded hero runs into it. Scatter can be
 * reached from the trigger here or from PlayerCtrl::OnHitObstacle, which also takes the life in
 * the other case.
 */
#include "game/gameplay/LevelObstacle.h"

#include "game/flow/GameManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/PlayerCtrl.h"

namespace game {

namespace {
// Each axis is drawn on its own, so the result lies anywhere in the box between the two corners.
glm::vec3 Draw(const glm::vec3& lo, const glm::vec3& hi) {
  return {RandomUtil::RandomRange(lo.x, hi.x), RandomUtil::RandomRange(lo.y, hi.y), RandomUtil::RandomRange(lo.z, hi.z)};
}
}  // namespace

void LevelObstacle::Fields(engine::FieldVisitor& v) {
  v("mCollider", mCollider);
  v("mItems", mItems);
  v("mMinForceRange", mMinForceRange);
  v("mMaxForceRange", mMaxForceRange);
  v("mMinTorqueRange", mMinTorqueRange);
  v("mMaxTorqueRange", mMaxTorqueRange);
}

void LevelObstacle::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().GetLayer() != LayerInfo::PlayerLayer()) return;
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  if (player && (player->mIsOnRush || player->IsInvincible())) Scatter();
}

// Each piece gets its own draw of force and spin, so they do not fly off as one block. Pieces must
// stop being kinematic first, or the impulses would have no effect.
void LevelObstacle::Scatter() {
  for (const auto& item : mItems) {
    engine::Rigidbody* body = item.Get();
    if (!body) continue;
    body->SetIsKinematic(false);
    body->AddForce(Draw(mMinForceRange, mMaxForceRange), engine::ForceMode::Impulse);
    body->AddTorque(Draw(mMinTorqueRange, mMaxTorqueRange), engine::ForceMode::Impulse);
  }
}

ENGINE_REGISTER_COMPONENT(LevelObstacle);

}  // namespace game
