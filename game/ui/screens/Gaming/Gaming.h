#pragma once
// The HUD of a run: level number, the energy bar (its rush look while a rush runs), pause and
// resume, a notice button and retry. Resume also continues a run held because the window lost
// focus; a popup's hold (the revive offer, the debug panel) is not the HUD's to lift.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/AnimatedWidget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/GameState.h"
#include "game/ui/framework/UIBase.h"

namespace game {

class LevelBase;
class PlayerCtrl;

class Gaming : public UIBase {
  ENGINE_COMPONENT(Gaming)
  ENGINE_WIDGETS(ui_Step, ui_Retry, ui_EnegyFill, ui_PauseBtn, ui_BeginBtn, ui_Notice, ui_Angry, ui_Rate, ui_Speed,
                 ui_Hud, ui_Lives, ui_RunCoin, ui_CoinPop, ui_Progress, ui_Callout, ui_CalloutText)
 public:
  static inline const std::string kNoticeIcon = "Notice.png";
  static inline const std::string kNoticeText = "Punch enemies to fill the energy bar!";
  static inline const std::string kPausePanelName = "PausePanel";

  void Fields(engine::FieldVisitor& v) override {
    v("mEnegyFull", mEnegyFull);
    v("mNormalSprite", mNormalSprite);
    v("mRushSprite", mRushSprite);
  }

  engine::Ref<engine::Text> ui_Step;
  engine::Ref<engine::Button> ui_Retry;
  engine::Ref<engine::Image> ui_EnegyFill;
  engine::Ref<engine::AnimatedWidget> mEnegyFull;
  engine::AssetRef<engine::Sprite> mNormalSprite;
  engine::AssetRef<engine::Sprite> mRushSprite;
  engine::Ref<engine::Button> ui_PauseBtn;
  engine::Ref<engine::Button> ui_BeginBtn;
  engine::Ref<engine::Button> ui_Notice;
  engine::Ref<engine::Button> ui_Angry;
  engine::Ref<engine::InputField> ui_Rate;
  engine::Ref<engine::InputField> ui_Speed;

  // What the run tells: the HUD's widgets (hidden during the finish), the hearts of the lives
  // (children Heart0, Heart1, …), the run's own coins with a "+N" pop per pickup, the way to the
  // finish, and the multiplier called out once the finish has decided it.
  engine::Ref<engine::GameObject> ui_Hud;
  engine::Ref<engine::GameObject> ui_Lives;
  engine::Ref<engine::Text> ui_RunCoin;
  engine::Ref<engine::Text> ui_CoinPop;
  engine::Ref<engine::Image> ui_Progress;
  engine::Ref<engine::GameObject> ui_Callout;
  engine::Ref<engine::Text> ui_CalloutText;
  static constexpr float kPopSeconds = 0.7f;
  // A lost heart stays on the HUD greyed, so the count left reads at a glance.
  static inline const engine::Color kLostHeart{0.35f, 0.35f, 0.45f, 0.45f};

  void OnOpen(UIType type, const std::any& arg) override;
  void OnClick(engine::Button& button) override;

  // True while the run is held by the pause button or a focus loss (not by a popup).
  static bool IsHeld();

  int ShownHearts() const;  // hearts on the HUD, full or lost
  int FullHearts() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnClose() override;
  void ShowHeld(bool held);
  void ShowBalance(bool shown);
  void ShowLives(const PlayerCtrl& player);
  void ShowCoins(float coins);
  void ShowProgress(const LevelBase& level, const PlayerCtrl& player);
  void ShowFinish(GameState state, PlayerCtrl& player);
  engine::Ref<engine::GameObject> pausePanel_;
  int shownHeld_ = -1;
  std::vector<engine::Ref<engine::Image>> hearts_;
  std::vector<engine::Color> heartColours_;  // a full heart's own colour
  int shownLives_ = -1;
  int mostLives_ = 0;
  int shownCoins_ = -1;
  int popAmount_ = 0;
  float popClock_ = -1;   // seconds into the "+N" pop; below 0, none
  glm::vec2 popHome_{0};  // where the pop starts
  float lossClock_ = -1;  // seconds into a heart's loss
  int lostHeart_ = -1;
  float startDistance_ = -1;  // from the hero to the finish when the run began
  float calloutClock_ = -1;
};

}  // namespace game
