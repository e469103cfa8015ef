#include "game/gameplay/PlayerItem.h"

#include "engine/render/MeshRenderer.h"

#include "game/gameplay/PlayerMoneyCheck.h"

namespace game {

void PlayerItem::Fields(engine::FieldVisitor& v) {
  v("mAnimator", mAnimator);
  v("mPropCheck", mPropCheck);
  v("mMoneyCheck", mMoneyCheck);
}

// The hero keeps moving while the game is paused (the revive screen).
namespace {

// The hero's outline: the road's ink, at a strength that reads on pink and white roads alike
// without turning a pastel figure grey.
const engine::Color kHeroRim{0.16f, 0.14f, 0.32f, 0.85f};

}  // namespace

void PlayerItem::Awake() {
  if (engine::Animator* a = mAnimator.Get()) a->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  // A model whose renderers ask for a rim of their own keeps it.
  for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r->GetMaterial().rim.a <= 0) r->GetMaterial().rim = kHeroRim;
}

ENGINE_REGISTER_COMPONENT(PlayerItem);

}  // namespace game
