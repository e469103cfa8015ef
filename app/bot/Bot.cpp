#include "app/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelCoinItem.h"
#include "game/gameplay/LevelNormalEnemy.h"
#include "game/gameplay/LevelObstacle.h"
#include "game/gameplay/LevelPrpoBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameBegin/GameBeginUI.h"
#include "game/ui/screens/GameEnd/GameEnd.h"
#include "game/ui/screens/GameGetCoin/GameGetCoin.h"
#include "game/ui/screens/GameNextDay/GameNextDay.h"
#include "game/ui/screens/GameRevive/GameRevive.h"
#include "game/ui/screens/Settings/GameSetting.h"

namespace {

using game::GameState;
using game::UIType;

constexpr int kTapHoldFrames = 2;
// A button may wait out its double-click window before it reports the click.
constexpr int kAfterTapFrames = 40;
constexpr int kSteadyFrames = 6;
constexpr float kMaxDragPixels = 40;

template <class T>
T* ShownScreen(UIType type) {
  game::UIManager* ui = game::UIManager::TryInstance();
  game::UICache* cache = ui ? ui->GetCache(type) : nullptr;
  if (!cache || !cache->IsShow() || !cache->UI() || !cache->UI()->GetGameObject().ActiveInHierarchy()) return nullptr;
  return dynamic_cast<T*>(cache->UI());
}

bool Pressable(engine::Button* b) {
  return b && b->GetGameObject().ActiveInHierarchy() && b->Enabled() && b->IsInteractable();
}

bool CentreOf(engine::Button* b, glm::vec2& out) {
  auto* rect = b ? dynamic_cast<engine::RectTransform*>(&b->GetTransform()) : nullptr;
  if (!rect) return false;
  // Screen canvases are laid out in screen pixels.
  auto c = rect->WorldCorners();
  out = glm::vec2((c[0] + c[2]) * 0.5f);
  return true;
}

bool Alive(const engine::Collider* c) { return c && c->Enabled() && c->GetGameObject().ActiveInHierarchy(); }

}  // namespace

std::string Bot::SummaryLine(const BotResult& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "level %d %s: %s, coins %.0f, end index %d, total energy %.0f, revives %d, money %lld, frames %d",
                r.level, r.name.c_str(), r.finished ? "finished" : "failed", r.coins, r.endIndex, r.energy, r.revives,
                static_cast<long long>(r.money), r.frames);
  return buf;
}

bool Bot::ContinueTap(engine::InputState& input) {
  if (!tapping_) return false;
  if (frame_ == tapUpFrame_) input.InjectTouchUp(0, tapPoint_);
  if (frame_ >= tapReadyFrame_) tapping_ = false;
  return true;
}

// Presses `button` once it has sat still for a few frames; true when the press began.
bool Bot::TapButton(engine::Button* button, engine::InputState& input) {
  glm::vec2 p;
  if (!Pressable(button) || !CentreOf(button, p)) return false;
  if (watched_.Get() != button || glm::length(p - watchedPoint_) > 0.5f) {
    watched_ = engine::Ref<engine::Button>(button);
    watchedPoint_ = p;
    watchedSince_ = frame_;
    return false;
  }
  if (frame_ - watchedSince_ < kSteadyFrames) return false;
  Lift(input);
  input.InjectTouchDown(0, p);
  tapping_ = true;
  tapPoint_ = p;
  tapUpFrame_ = frame_ + kTapHoldFrames;
  tapReadyFrame_ = tapUpFrame_ + kAfterTapFrames;
  watched_ = {};
  return true;
}

void Bot::Lift(engine::InputState& input) {
  if (!fingerDown_) return;
  input.InjectTouchUp(0, finger_);
  fingerDown_ = false;
}

void Bot::BeforeFrame(int frame, engine::Engine& engine) {
  frame_ = frame;
  engine::InputState& input = engine.GetInput();
  if (ContinueTap(input) || Done()) return;
  game::GameManager* flow = game::GameManager::TryInstance();
  if (!flow) return;
  const GameState state = flow->CurrentState();
  game::LevelBase* level = flow->mCurrentLevel.Get();
  game::PlayerCtrl* player = level ? level->mPlayer.Get() : nullptr;

  // Popups opened over the start screen (gift, coin offer, settings) are closed first.
  if (auto* s = ShownScreen<game::GameNextDay>(UIType::GameNextDay)) {
    TapButton(s->ui_Close.Get(), input);
    return;
  }
  if (auto* s = ShownScreen<game::GameGetCoin>(UIType::GameGetCoin)) {
    TapButton(s->ui_Close.Get(), input);
    return;
  }
  if (auto* s = ShownScreen<game::GameSetting>(UIType::GameSetting)) {
    TapButton(s->ui_Close.Get(), input);
    return;
  }

  switch (phase_) {
    case Phase::WaitStart: {
      auto* begin = ShownScreen<game::GameBeginUI>(UIType::GameBegin);
      if (!begin || !player || !player->mCurrentPlayerItem.Get()) return;
      if (state != GameState::None && state != GameState::Main) return;
      if (TapButton(begin->ui_BeginBtn.Get(), input)) {
        current_ = BotResult{};
        current_.level = level->mLevelId;
        current_.name = flow->HasLevelInfo() ? flow->CurrentLevelInfo().name : std::string();
        startFrame_ = frame;
        hasTarget_ = false;
        phase_ = Phase::Running;
      }
      return;
    }
    case Phase::Running: {
      if (auto* revive = ShownScreen<game::GameRevive>(UIType::GameRevive)) {
        Lift(input);
        if (TapButton(revive->ui_Revive.Get(), input)) ++current_.revives;
        return;
      }
      if (state == GameState::Gameing && flow->IsRunning() && player) {
        Steer(engine, input);
        return;
      }
      Lift(input);
      if (state == GameState::GameSuccess || state == GameState::GameSuccessEnd || state == GameState::GameFailure ||
          state == GameState::GameFailureEnd)
        phase_ = Phase::WaitResult;
      return;
    }
    case Phase::WaitResult: {
      auto* end = ShownScreen<game::GameEnd>(UIType::GameEnd);
      if (!end || !level || !player) return;
      current_.finished = end->mIsSuccess;
      current_.coins = level->mCurrentCoin;
      current_.endIndex = player->GetEndIndex();
      current_.energy = player->TotalEnergy();
      current_.frames = frame - startFrame_;
      engine::Button* button = !end->mIsSuccess         ? end->ui_FailureBtn.Get()
                               : resultCount_ % 2 == 0 ? end->ui_SuccessBtn.Get()
                                                        : end->ui_DoubleBtn.Get();
      if (!Pressable(button)) button = end->mIsSuccess ? end->ui_SuccessBtn.Get() : end->ui_FailureBtn.Get();
      if (TapButton(button, input)) {
        if (end->mIsSuccess) ++resultCount_;
        phase_ = Phase::WaitPayout;
      }
      return;
    }
    case Phase::WaitPayout: {
      // The payout has landed once the next start screen is up.
      if ((state != GameState::None && state != GameState::Main) || !ShownScreen<game::GameBeginUI>(UIType::GameBegin))
        return;
      if (!player || !player->mCurrentPlayerItem.Get()) return;
      if (auto* users = game::UserInfoManager::TryInstance()) current_.money = users->GetMoney();
      results_.push_back(current_);
      std::printf("bot: %s\n", SummaryLine(current_).c_str());
      std::fflush(stdout);
      phase_ = Phase::WaitStart;
      return;
    }
  }
}

void Bot::Steer(engine::Engine& engine, engine::InputState& input) {
  game::GameManager& flow = game::GameManager::Instance();
  game::LevelBase* level = flow.mCurrentLevel.Get();
  game::PlayerCtrl* player = level->mPlayer.Get();
  engine::Transform& me = player->GetTransform();
  engine::Transform* parent = me.Parent();
  auto toWorld = [&](const glm::vec3& local) { return parent ? parent->TransformPoint(local) : local; };
  const glm::vec3 left = toWorld(player->LeftLimit());
  const glm::vec3 right = toWorld(player->RightLimit());
  const glm::vec3 pos = me.Position();
  glm::vec3 side = right - left;
  const float width = glm::length(side);
  if (width < 1e-3f) return;
  side /= width;
  // The road slides toward the hero, so ahead is against its motion.
  glm::vec3 ahead{1, 0, 0};
  if (game::ChunkSpawner* road = level->mRoadCtrl.Get(); road && glm::length(road->moveDirection) > 0)
    ahead = -glm::normalize(road->moveDirection);
  const float here = glm::dot(pos - left, side);  // 0 at the left limit, width at the right

  const bool safe = player->mIsOnRush || player->IsInvincible() || player->IsPropShield();
  constexpr int kLanes = 9;
  float score[kLanes] = {};
  auto lane = [&](int i) { return width * (static_cast<float>(i) + 0.5f) / kLanes; };
  auto near = [&](const glm::vec3& p, float& distance, float& lateral) {
    distance = glm::dot(p - pos, ahead);
    lateral = glm::dot(p - left, side);
    return distance > -0.5f && distance < 22.0f;
  };
  auto& scenes = engine.Scenes();
  float d = 0, l = 0;
  for (auto* coin : scenes.FindObjectsOfType<game::LevelCoinItem>()) {
    if (!Alive(coin->mCollider.Get()) || coin->IsFlying() || !near(coin->GetTransform().Position(), d, l)) continue;
    for (int i = 0; i < kLanes; ++i)
      if (std::abs(l - lane(i)) < 0.7f) score[i] += 2.0f / (1.0f + 0.2f * d);
  }
  for (auto* prop : scenes.FindObjectsOfType<game::LevelPrpoBase>()) {
    if (!near(prop->GetTransform().Position(), d, l)) continue;
    for (int i = 0; i < kLanes; ++i)
      if (std::abs(l - lane(i)) < 0.8f) score[i] += 8.0f / (1.0f + 0.2f * d);
  }
  for (auto* enemy : scenes.FindObjectsOfType<game::LevelNormalEnemy>()) {
    if (!Alive(enemy->mCollider.Get()) || !near(enemy->GetTransform().Position(), d, l)) continue;
    for (int i = 0; i < kLanes; ++i)
      if (std::abs(l - lane(i)) < 0.8f) score[i] += 4.0f / (1.0f + 0.2f * d);
  }
  if (!safe) {
    for (auto* ob : scenes.FindObjectsOfType<game::LevelObstacle>()) {
      engine::Collider* c = ob->mCollider.Get();
      if (!Alive(c)) continue;
      engine::Bounds b = c->GetBounds();
      // The box's extent across the road, widened by the hero's shoulders.
      float lo = 1e9f, hi = -1e9f, nearest = 1e9f;
      for (int corner = 0; corner < 8; ++corner) {
        glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
        float across = glm::dot(p - left, side);
        lo = std::min(lo, across);
        hi = std::max(hi, across);
        nearest = std::min(nearest, glm::dot(p - pos, ahead));
      }
      float far = glm::dot(b.Center() - pos, ahead) + (glm::dot(b.Center() - pos, ahead) - nearest);
      if (far < -0.3f || nearest > 22.0f) continue;
      for (int i = 0; i < kLanes; ++i)
        if (lane(i) > lo - 0.55f && lane(i) < hi + 0.55f) score[i] -= 100.0f / (1.0f + std::max(nearest, 0.0f));
    }
  }
  int best = 0;
  float bestScore = -1e30f;
  for (int i = 0; i < kLanes; ++i) {
    float s = score[i] - 0.3f * std::abs(lane(i) - here);
    if (s > bestScore) bestScore = s, best = i;
  }
  // Keep the lane already chosen unless another is clearly better, so the hero does not wobble.
  if (hasTarget_) {
    int kept = std::clamp(static_cast<int>(targetLateral_ / width * kLanes), 0, kLanes - 1);
    float keptScore = score[kept] - 0.3f * std::abs(lane(kept) - here);
    if (keptScore > bestScore - 0.5f) best = kept;
  }
  targetLateral_ = lane(best);
  hasTarget_ = true;

  const float screenW = static_cast<float>(engine::Screen::Width());
  const float screenH = static_cast<float>(engine::Screen::Height());
  if (!fingerDown_) {
    finger_ = {screenW * 0.5f, screenH * 0.35f};
    input.InjectTouchDown(0, finger_);
    fingerDown_ = true;
    return;
  }
  // A drag of dx pixels moves the hero dt * speed * |dx| / rate of the way to the limit it points at.
  const float gap = targetLateral_ - here;
  if (std::abs(gap) < 0.05f) return;
  const float toLimit = gap > 0 ? width - here : here;
  if (toLimit < 1e-3f) return;
  const float dt = engine.GetTime().deltaTime > 0 ? engine.GetTime().deltaTime : 1.0f / 60.0f;
  const float speed = player->mPhoneMoveSpeed != 0 ? player->mPhoneMoveSpeed : 1.0f;
  const float rate = player->mPhoneMoveRate != 0 ? player->mPhoneMoveRate : 1.0f;
  float dx = std::min(std::abs(gap) / toLimit, 1.0f) * rate / (dt * speed);
  dx = std::min(dx, kMaxDragPixels) * (gap > 0 ? 1.0f : -1.0f);
  if (finger_.x + dx < 10 || finger_.x + dx > screenW - 10) {
    // Out of room on the glass: lift and put the finger back in the middle, as a thumb would.
    Lift(input);
    return;
  }
  finger_.x += dx;
  input.InjectTouchMove(0, finger_);
}
