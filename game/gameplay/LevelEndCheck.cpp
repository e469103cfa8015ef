/*
 * Takes a won run from the hero's arrival to the result. OnPlayerArrive ends the run and picks
 * whom the finish camera follows; PlayEndAnimation then moves the hero, or the hero and after it
 * the figure, with chained tweens. The last tween leads to ScheduleEnd, which waits a moment
 * before OnAnimationEnd sets the final state. Where something needed for the animation is missing,
 * OnAnimationEnd is called directly so the player still gets a result.
 */
#include "game/gameplay/LevelEndCheck.h"

#include <cmath>

#include "engine/core/Log.h"

#include "game/flow/GameManager.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelEndEnemy.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/services/SoundsManger.h"

namespace game {

void LevelEndCheck::Fields(engine::FieldVisitor& v) {
  v("mEndType", mEndType);
  v("mPos", mPos);
  v("mCollider", mCollider);
  v("mAnimationEase", mAnimationEase);
  v("mAnimationTimeRate", mAnimationTimeRate);
  v("mWaitForShowAnimation", mWaitForShowAnimation);
  v("mEnemyItem", mEnemyItem);
  v("mPlayerHitPos", mPlayerHitPos);
  v("mPlayerMoveToHitPosTime", mPlayerMoveToHitPosTime);
}

void LevelEndCheck::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().GetLayer() != LayerInfo::PlayerLayer()) return;
  OnPlayerArrive();
}

void LevelEndCheck::OnPlayerArrive() {
  // Only a moving run finishes: not one that failed, nor one held by the revive offer.
  if (!GameManager::Instance().IsRunning()) return;
  // The finish is used up by the first arrival that counts; an arrival turned away above leaves it
  // armed.
  if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
  // The state changes before anything is animated. It stops the run, and
  // PlayerCtrl::SettleLastLife relies on it to drop a last-life hit taken in the same step.
  GameManager::Instance().SetGameState(GameState::GameSuccess, true);
  SoundsManger::Instance().PlaySound(SoundType::Finish, 1.0f);
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  engine::Transform* target = nullptr;
  if (mEndType == 1)
    target = mEnemyItem ? &mEnemyItem->GetTransform() : nullptr;
  else if (mEndType == 0)
    target = player ? &player->GetTransform() : nullptr;
  else
    return;
  if (!target) {
    engine::Log::Error("finish", "'", GetName(), "' has no ", mEndType == 1 ? "mEnemyItem" : "player",
                       " to animate; going straight to the result");
    OnAnimationEnd();
    return;
  }
  PlayEndAnimation(*target);
}

// Expects the success state to be set already. The target is what the camera follows: the hero for
// type 0, the end figure for type 1.
void LevelEndCheck::PlayEndAnimation(engine::Transform& target) {
  LevelBase* level = GameManager::Instance().mCurrentLevel.Get();
  PlayerCtrl* player = GameManager::Instance().CurrentPlayer();
  if (level) level->ShowEndCamera(target);
  if (!player || mPos.empty() || !mPos[0]) {
    engine::Log::Error("finish", "'", GetName(), "' has no end points; going straight to the result");
    OnAnimationEnd();
    return;
  }
  // The index is limited by the points of the level's mEndCheck, so it fits mPos as long as that
  // reference names this component. An empty entry falls back on the first point, checked above.
  const int k = player->GetEndIndex();
  engine::Transform* point = mPos[static_cast<size_t>(k)].Get();
  if (!point) point = mPos[0].Get();
  const glm::vec3 goal = point->Position();
  // Farther points take longer: at a rate of 0.2, index 0 takes 0.2 and index 4 takes 0.2 * 5 = 1.
  const float moveTime = mAnimationTimeRate * static_cast<float>(k + 1);
  player->PlayDash();
  // The callbacks hold references instead of pointers and check them when they run, because the
  // level's objects may be gone by then.
  engine::Ref<LevelEndCheck> self(this);
  if (mEndType == 0) {
    mMoveTween = engine::TweenPosition(player->GetTransform(), goal, moveTime)
                     .SetEase(mAnimationEase)
                     .SetUnscaled()
                     .OnComplete([self, player = engine::Ref<PlayerCtrl>(player)] {
                       if (PlayerCtrl* p = player.Get()) p->PlayIdle();
                       if (LevelEndCheck* me = self.Get()) me->ScheduleEnd();
                     });
    return;
  }
  LevelEndEnemy* figure = mEnemyItem.Get();
  engine::Transform& me = player->GetTransform();
  // Face the figure: the hero looks along +X of the player's frame.
  glm::vec3 dir = target.Position() - me.Position();
  // When the two stand almost on the same spot there is no direction to take, and the hero keeps
  // its facing. Otherwise the yaw is measured from +X: a figure straight along +X gives 90 - 90 =
  // 0, one along +Z gives 0 - 90 = -90.
  if (std::abs(dir.x) + std::abs(dir.z) > 1e-4f)
    me.SetEulerAngles({0, glm::degrees(std::atan2(dir.x, dir.z)) - 90.0f, 0});
  // The hero passes through mPlayerHitPos, when set, on the way to the figure.
  std::vector<glm::vec3> path;
  if (mPlayerHitPos) path.push_back(mPlayerHitPos->Position());
  path.push_back(target.Position());
  engine::Ref<PlayerCtrl> playerRef(player);
  engine::Ref<LevelEndEnemy> figureRef(figure);
  mMoveTween =
      engine::TweenPath(me, std::move(path), mPlayerMoveToHitPosTime)
          .SetEase(mAnimationEase)
          .SetUnscaled()
          .OnComplete([self, playerRef, figureRef, goal, moveTime] {
            // Idle goes to the whole body first, then the punch plays over it on the upper body
            // layer.
            if (PlayerCtrl* p = playerRef.Get()) {
              p->PlayIdle();
              p->PlayPunch();
            }
            LevelEndEnemy* f = figureRef.Get();
            LevelEndCheck* me = self.Get();
            if (!me) return;
            // With no figure to knock away, the punch itself ends the animation.
            if (!f) {
              me->ScheduleEnd();
              return;
            }
            f->OnHited();
            // The second leg replaces the finished first one in mMoveTween: now the figure flies
            // to the end point while the hero stays behind.
            me->mMoveTween = engine::TweenPosition(f->GetTransform(), goal, moveTime)
                             .SetEase(me->mAnimationEase)
                             .SetUnscaled()
                             .OnUpdate([self, figureRef, goal] {
                               LevelEndEnemy* fig = figureRef.Get();
                               // The fall begins within half a unit of the goal instead of at the
                               // tween's end, since an ease such as the default OutQuint creeps
                               // over the last stretch.
                               if (!fig || glm::distance(fig->GetTransform().Position(), goal) >= 0.5f) return;
                               fig->PlayDie();
                               if (LevelEndCheck* me = self.Get()) me->ScheduleEnd();
                             })
                             .OnComplete([self] {
                               // Covers a flight that completes without an update having scheduled
                               // the result; ScheduleEnd lets just one of the two through.
                               if (LevelEndCheck* me = self.Get()) me->ScheduleEnd();
                             });
          });
}

// The figure's updates near the goal and its completion can all ask for the end. The flag is not
// cleared here, so the delayed result is invoked once for this object.
void LevelEndCheck::ScheduleEnd() {
  if (mEndScheduled) return;
  mEndScheduled = true;
  Invoke("OnAnimationEnd", mWaitForShowAnimation, [this] { OnAnimationEnd(); });
}

void LevelEndCheck::OnAnimationEnd() { GameManager::Instance().SetGameState(GameState::GameSuccessEnd, true); }

ENGINE_REGISTER_COMPONENT(LevelEndCheck);

}  // namespace game
