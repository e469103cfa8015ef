#include "game/gameplay/LevelNormalEnemy.h"

#include "engine/tween/TweenManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/LayerInfo.h"
#include "game/services/SLEffictManager.h"

namespace game {

void LevelNormalEnemy::Fields(engine::FieldVisitor& v) {
  v("mCollider", mCollider);
  v("mAnimator", mAnimator);
  v("mDeadAnimationName", mDeadAnimationName);
  v("mFlyAnimationName", mFlyAnimationName);
  v("mEnegy", mEnegy);
  v("mHitedEffect", mHitedEffect);
  v("mHitedEndPoss", mHitedEndPoss);
  v("mHitedFlyingTime", mHitedFlyingTime);
  v("mAnimationEase", mAnimationEase);
}

void LevelNormalEnemy::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().GetLayer() != LayerInfo::PlayerLayer()) return;
  if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
  OnHited();
}

void LevelNormalEnemy::OnHited() {
  if (engine::Transform* fx = mHitedEffect.Get()) {
    fx->GetGameObject().SetActive(true);
    SLEffictManager::ReplayEffect(fx->GetGameObject());
  }
  engine::Animator* animator = mAnimator.Get();
  if (animator && !mFlyAnimationName.empty()) animator->Play(mFlyAnimationName, 0, 0.0f);
  mHitedEndPos = RandomUtil::RandomItem(mHitedEndPoss);
  engine::Transform* landing = mHitedEndPos.Get();
  if (!animator || !landing) {
    // Nowhere to fly: the enemy simply falls where it stands.
    StartRoutine("BeginCheckAniamtion", BeginCheckAniamtion());
    return;
  }
  engine::Transform& body = animator->GetTransform();
  const float d = glm::distance(body.Position(), landing->Position());
  mFlyTween.Kill();
  mFlyTween = engine::TweenPositionX(body, landing->Position().x, mHitedFlyingTime * d)
                  .SetEase(mAnimationEase)
                  .SetUnscaled()
                  .OnUpdate([this] { OnFlyStep(); });
}

void LevelNormalEnemy::OnFlyStep() {
  engine::Animator* animator = mAnimator.Get();
  engine::Transform* landing = mHitedEndPos.Get();
  if (!animator || !landing) return;
  if (glm::distance(animator->GetTransform().Position(), landing->Position()) < 0.5f && !mDeadAnimationName.empty())
    animator->Play(mDeadAnimationName, 0, 0.0f);
  // Every update of the flight calls for a watcher, and they are all the same watcher started
  // later: they read the same animator in the same frames, so the first one running reaches
  // each step no later than the others and its hiding stops them. One running is as good as all.
  if (IsActiveAndEnabled() && !IsRoutineRunning("BeginCheckAniamtion"))
    StartRoutine("BeginCheckAniamtion", BeginCheckAniamtion());
}

engine::Routine LevelNormalEnemy::BeginCheckAniamtion() {
  co_await engine::NextFrame();
  co_await engine::WaitUntil([this] {
    engine::Animator* a = mAnimator.Get();
    return !a || mDeadAnimationName.empty() || a->IsInState(0, mDeadAnimationName);
  });
  co_await engine::WaitUntil([this] {
    engine::Animator* a = mAnimator.Get();
    return !a || mDeadAnimationName.empty() || !a->IsInState(0, mDeadAnimationName) ||
           a->GetCurrentNormalizedTime(0) > 1;
  });
  co_await engine::WaitForSeconds(0.5f);
  // Hiding stops every other watcher of this enemy.
  GetGameObject().SetActive(false);
}

void LevelNormalEnemy::OnDestroy() {
  StopAllRoutines();
  mFlyTween.Kill();
}

ENGINE_REGISTER_COMPONENT(LevelNormalEnemy);

}  // namespace game
