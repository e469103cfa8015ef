#pragma once
// One cell of the skin carousel: the hero's icon, name and lock badge.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/HeroInfoBean.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class GameBeginScrollViewItem : public BaseComponent {
  ENGINE_COMPONENT(GameBeginScrollViewItem)
 public:
  static inline const std::string kIconSuffix = ".png";
  static constexpr float kSelectedAlpha = 1.0f;
  static constexpr float kOtherAlpha = 0.5f;
  static constexpr float kSelectedScale = 1.2f;
  static constexpr float kOtherScale = 0.8f;
  static constexpr float kSelectSeconds = 0.3f;

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Image> mIcon;
  engine::Ref<engine::Text> mName;
  engine::Ref<engine::GameObject> mLock;
  engine::Ref<engine::GameObject> mSelectFrame;
  HeroInfoBean mData;
  engine::Tween mFadeTween;
  engine::Tween mScaleTween;

  void SetData(const HeroInfoBean& row);
  void OnItemSelecet(bool isSelecet);
  // Lock badge and grey look while the skin is not the player's yet.
  void RefreshLock();
};

}  // namespace game
