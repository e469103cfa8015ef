#include "app/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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
// The longest drag of one frame, in pixels of a view as wide as the steering's reference.
constexpr float kMaxDragPixels = 40;
// How far ahead the bot looks at coins, props, enemies and obstacles (metres).
constexpr float kLookAhead = 22.0f;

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

// Progress is the road moving, the flow's state, the bot's phase, the open screens or a result
// changing; a run that shows none of it for kStallFrames is stuck, and says where.
void Bot::WatchProgress() {
  std::string mark = std::to_string(static_cast<int>(phase_)) + "/" + std::to_string(results_.size());
  std::string screens;
  game::GameManager* flow = game::GameManager::TryInstance();
  if (flow) {
    mark += std::string("/") + engine::EnumNames<GameState>::Names()[static_cast<int>(flow->CurrentState())];
    if (game::LevelBase* level = flow->mCurrentLevel.Get())
      if (game::ChunkSpawner* road = level->mRoadCtrl.Get())
        for (const auto& ref : road->Spawned())
          if (engine::GameObject* chunk = ref.Get()) {
            const glm::vec3 p = chunk->GetTransform().Position();
            char buf[64];
            std::snprintf(buf, sizeof buf, "/%.3f,%.3f", p.x, p.z);
            mark += buf;
            break;
          }
  }
  if (game::UIManager* ui = game::UIManager::TryInstance())
    for (const auto& [type, cache] : ui->mCacheDict)
      if (cache && cache->IsShow() && cache->UI() && cache->UI()->GetGameObject().ActiveInHierarchy())
        screens += (screens.empty() ? "" : ", ") + std::string(engine::EnumNames<UIType>::Names()[static_cast<int>(type)]);
  mark += "/" + screens;
  if (mark != progressMark_) {
    progressMark_ = std::move(mark);
    progressFrame_ = frame_;
    return;
  }
  if (frame_ - progressFrame_ < kStallFrames) return;
  stalled_ = true;
  const char* state = flow ? engine::EnumNames<GameState>::Names()[static_cast<int>(flow->CurrentState())] : "none";
  engine::Log::Error("bot", "no progress for ", kStallFrames, " frames (the road still, the flow and the screens unchanged): state ",
                     state, flow && flow->mCurrentLevel.Get() ? "" : " with no level loaded", ", open screens ",
                     screens.empty() ? "none" : screens, "; the run is given up at frame ", frame_);
}

void Bot::BeforeFrame(int frame, engine::Engine& engine) {
  frame_ = frame;
  engine::InputState& input = engine.GetInput();
  if (ContinueTap(input) || Done() || stalled_) return;
  WatchProgress();
  if (stalled_) return;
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
      if (startScreenFrame_ < 0) startScreenFrame_ = frame;
      if (TapButton(begin->ui_BeginBtn.Get(), input)) {
        current_ = BotResult{};
        current_.level = level->mLevelId;
        current_.name = flow->HasLevelInfo() ? flow->CurrentLevelInfo().name : std::string();
        startFrame_ = frame;
        hasTarget_ = false;
        lastLives_ = -1;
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

namespace {
template <class T>
void Gather(const std::vector<engine::Ref<T>>& from, std::vector<T*>& into) {
  for (const auto& ref : from)
    if (T* t = ref.Get(); t && t->GetGameObject().ActiveInHierarchy()) into.push_back(t);
}
}  // namespace

// Fills this frame's sight from the chunks that reach into the stretch ahead of the hero.
void Bot::LookAtRoad(engine::Engine& engine, game::LevelBase& level) {
  coins_.clear();
  props_.clear();
  enemies_.clear();
  obstacles_.clear();
  game::ChunkSpawner* spawner = level.mRoadCtrl.Get();
  if (!spawner || spawner->Spawned().empty()) {
    // Not a road of chunks: the whole scene.
    auto& scenes = engine.Scenes();
    coins_ = scenes.FindObjectsOfType<game::LevelCoinItem>();
    props_ = scenes.FindObjectsOfType<game::LevelPrpoBase>();
    enemies_ = scenes.FindObjectsOfType<game::LevelNormalEnemy>();
    obstacles_ = scenes.FindObjectsOfType<game::LevelObstacle>();
    return;
  }
  if (!(roadOf_ == spawner)) {
    roadOf_ = engine::Ref<game::ChunkSpawner>(spawner);
    road_.clear();
    for (const auto& ref : spawner->Spawned()) {
      engine::GameObject* chunk = ref.Get();
      if (!chunk) continue;
      RoadChunk c;
      c.chunk = engine::Ref<engine::GameObject>(chunk);
      for (auto* t : chunk->GetComponentsInChildren<game::LevelCoinItem>(true)) c.coins.emplace_back(t);
      for (auto* t : chunk->GetComponentsInChildren<game::LevelPrpoBase>(true)) c.props.emplace_back(t);
      for (auto* t : chunk->GetComponentsInChildren<game::LevelNormalEnemy>(true)) c.enemies.emplace_back(t);
      for (auto* t : chunk->GetComponentsInChildren<game::LevelObstacle>(true)) c.obstacles.emplace_back(t);
      road_.push_back(std::move(c));
    }
  }
  // A chunk holds what lies between its start and the next chunk's start (a little slack either
  // side for wide pieces).
  const glm::vec3 pos = level.mPlayer->GetTransform().Position();
  glm::vec3 ahead{1, 0, 0};
  if (glm::length(spawner->moveDirection) > 0) ahead = -glm::normalize(spawner->moveDirection);
  auto startOf = [&](size_t i) {
    engine::GameObject* g = road_[i].chunk.Get();
    return g ? glm::dot(g->GetTransform().Position() - pos, ahead) : 0.0f;
  };
  for (size_t i = 0; i < road_.size(); ++i) {
    engine::GameObject* g = road_[i].chunk.Get();
    if (!g || !g->ActiveInHierarchy()) continue;
    const float start = startOf(i);
    if (start > kLookAhead + 2.0f) continue;
    if (i + 1 < road_.size() && road_[i + 1].chunk.Get() && startOf(i + 1) < -2.0f) continue;
    Gather(road_[i].coins, coins_);
    Gather(road_[i].props, props_);
    Gather(road_[i].enemies, enemies_);
    Gather(road_[i].obstacles, obstacles_);
  }
}

namespace {

// The bot's judgement, each weight in the units it is used in. Scores add up per candidate place
// across the road; worth falls off with the distance ahead, so what is near counts most.
constexpr int kSpreadPlaces = 13;            // evenly spread candidates across the road (plus gaps and the aim)
constexpr float kAimRoom = 0.08f;            // metres an aim keeps beyond the hero's box, so a stop just short still clears
constexpr float kPassRoom = 0.03f;           // metres of clearance that count as passing an obstacle
constexpr float kJustPassed = 0.5f;          // metres behind the hero an obstacle still closes its part of the road
                                             // (a drag lands a frame later, and the road moves a quarter metre a frame)
constexpr float kRowDepth = 3.0f;            // obstacles this close along the road form one row, with gaps between
constexpr float kBehindSight = 0.5f;         // metres behind the hero a pickup still counts (it may yet be touched)
constexpr float kFalloffPerMetre = 0.2f;     // worth / (1 + falloff x distance ahead)
constexpr float kCoinReach = 0.7f, kCoinWorth = 2.0f;    // a coin: small, and there are many
constexpr float kPropReach = 0.8f, kPropWorth = 8.0f;    // a prop changes the run: worth four coins
constexpr float kEnemyReach = 0.8f, kEnemyWorth = 4.0f;  // an enemy punched fills the energy bar
constexpr float kObstacleThreat = 300.0f;    // a life outweighs everything on the road
constexpr float kSweepAhead = 9.0f;          // metres: obstacles closer than this are swept across on the way
constexpr float kSweepShare = 0.8f;          // crossing a close obstacle on the way is nearly as bad as stopping in it
constexpr float kMoveCost = 0.3f;            // per metre moved: of two equal places, the nearer
constexpr float kKeepAimSlack = 0.5f;        // a new aim must beat the kept one by this, so the hero does not wobble
constexpr float kArrived = 0.02f;            // metres from the aim that count as there
constexpr float kGlassEdge = 10;             // pixels from the screen's edge where the thumb is lifted and put back

float Falloff(float ahead) { return 1.0f / (1.0f + kFalloffPerMetre * ahead); }

}  // namespace

// What the hero sees: the road's frame across and ahead, his box, and the obstacles that close
// part of the road, each as the stretch across it covers.
Bot::RoadSense Bot::Sense(engine::Engine& engine, game::LevelBase& level, game::PlayerCtrl& player) {
  RoadSense v;
  engine::Transform& me = player.GetTransform();
  engine::Transform* parent = me.Parent();
  auto toWorld = [&](const glm::vec3& local) { return parent ? parent->TransformPoint(local) : local; };
  v.left = toWorld(player.LeftLimit());
  v.side = toWorld(player.RightLimit()) - v.left;
  v.width = glm::length(v.side);
  if (v.width < 1e-3f) return v;
  v.side /= v.width;
  v.pos = me.Position();
  // The road slides toward the hero, so ahead is against its motion.
  if (game::ChunkSpawner* road = level.mRoadCtrl.Get(); road && glm::length(road->moveDirection) > 0)
    v.ahead = -glm::normalize(road->moveDirection);
  v.here = glm::dot(v.pos - v.left, v.side);  // 0 at the left limit, width at the right
  v.safe = player.mIsOnRush || player.IsInvincible() || player.IsPropShield();
  LookAtRoad(engine, level);
  // The hero's own box across the road decides how close to an obstacle he may pass.
  if (auto* body = player.GetGameObject().GetComponent<engine::Collider>()) {
    engine::Bounds b = body->GetBounds();
    v.half = std::max(std::abs(glm::dot(b.max - b.min, v.side)) * 0.5f, 0.1f);
  }
  const bool lostLife = lastLives_ >= 0 && player.mLifeCount < lastLives_;
  for (auto* ob : obstacles_) {
    engine::Collider* c = ob->mCollider.Get();
    if (!c || (!Alive(c) && !lostLife)) continue;
    engine::Bounds b = c->GetBounds();
    float lo = 1e9f, hi = -1e9f, nearest = 1e9f, far = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
      float across = glm::dot(p - v.left, v.side);
      lo = std::min(lo, across);
      hi = std::max(hi, across);
      nearest = std::min(nearest, glm::dot(p - v.pos, v.ahead));
      far = std::max(far, glm::dot(p - v.pos, v.ahead));
    }
    if (far < -v.half - kJustPassed || nearest > kLookAhead) continue;
    if (lostLife)
      engine::Log::Debug("bot", "  obstacle ", ob->GetGameObject().GetName(), " across ", lo, "..", hi, " ahead ",
                         nearest, "..", far, Alive(c) ? "" : " (hit)");
    if (!v.safe && Alive(c)) v.blocks.push_back({lo, hi, std::max(nearest, 0.0f)});
  }
  return v;
}

// Candidate places across the road and what each is worth: an even spread, the aim already
// held, both sides of every obstacle and the middle of every gap in a row (a gap may be narrower
// than the spread's step); coins, props and enemies near a place add, obstacles in or on the way
// to it subtract.
std::vector<Bot::Place> Bot::Score(const RoadSense& v) const {
  std::vector<Place> places;
  for (int i = 0; i < kSpreadPlaces; ++i) places.push_back({v.width * static_cast<float>(i) / (kSpreadPlaces - 1)});
  if (hasTarget_) places.push_back({targetLateral_, 0, true});
  const float margin = v.half + kAimRoom;
  for (const Block& a : v.blocks) {
    places.push_back({std::clamp(a.lo - margin, 0.0f, v.width)});
    places.push_back({std::clamp(a.hi + margin, 0.0f, v.width)});
    for (const Block& b : v.blocks)
      if (b.lo > a.hi && std::abs(b.nearest - a.nearest) < kRowDepth)
        places.push_back({std::clamp((a.hi + b.lo) * 0.5f, 0.0f, v.width)});
  }
  auto addNear = [&](const glm::vec3& p, float reach, float worth) {
    const float d = glm::dot(p - v.pos, v.ahead);
    if (d < -kBehindSight || d > kLookAhead) return;
    const float l = glm::dot(p - v.left, v.side);
    for (Place& place : places)
      if (std::abs(l - place.lateral) < reach) place.score += worth * Falloff(d);
  };
  for (auto* coin : coins_)
    if (Alive(coin->mCollider.Get()) && !coin->IsFlying()) addNear(coin->GetTransform().Position(), kCoinReach, kCoinWorth);
  for (auto* prop : props_) addNear(prop->GetTransform().Position(), kPropReach, kPropWorth);
  for (auto* enemy : enemies_)
    if (Alive(enemy->mCollider.Get())) addNear(enemy->GetTransform().Position(), kEnemyReach, kEnemyWorth);
  const float pass = v.half + kPassRoom;
  for (const Block& b : v.blocks) {
    const float threat = kObstacleThreat * Falloff(b.nearest);
    for (Place& place : places) {
      const float x = place.lateral;
      // How far the hero's box would reach into the obstacle there: worse the deeper.
      const float into = std::min(x + pass - b.lo, b.hi - (x - pass));
      if (into > 0) {
        place.score -= threat * (1.0f + into);
        continue;
      }
      const float sweepLo = std::min(x, v.here) - v.half, sweepHi = std::max(x, v.here) + v.half;
      if (b.nearest < kSweepAhead && sweepLo < b.hi && sweepHi > b.lo) place.score -= threat * kSweepShare;
    }
  }
  for (Place& place : places) place.score -= kMoveCost * std::abs(place.lateral - v.here);
  return places;
}

void Bot::Steer(engine::Engine& engine, engine::InputState& input) {
  game::LevelBase* level = game::GameManager::Instance().mCurrentLevel.Get();
  game::PlayerCtrl* player = level->mPlayer.Get();
  const RoadSense v = Sense(engine, *level, *player);
  if (v.width < 1e-3f) return;

  // The best place, unless the aim already held is nearly as good.
  const std::vector<Place> places = Score(v);
  const Place* best = &places.front();
  const Place* kept = nullptr;
  for (const Place& p : places) {
    if (p.score > best->score) best = &p;
    if (p.heldAim) kept = &p;
  }
  if (kept && kept->score > best->score - kKeepAimSlack) best = kept;
  targetLateral_ = best->lateral;
  hasTarget_ = true;
  if (player->mLifeCount != lastLives_) {
    if (lastLives_ >= 0 && player->mLifeCount < lastLives_)
      engine::Log::Debug("bot", "frame ", frame_, ": lost a life at ", v.here, " of ", v.width, " (aiming at ",
                         targetLateral_, ")");
    lastLives_ = player->mLifeCount;
  }
  DragToward(input, *player, v);
}

// Moves the steering finger so the hero reaches the aim.
void Bot::DragToward(engine::InputState& input, game::PlayerCtrl& player, const RoadSense& v) {
  const float screenW = static_cast<float>(engine::Screen::Width());
  const float screenH = static_cast<float>(engine::Screen::Height());
  if (!fingerDown_) {
    finger_ = {screenW * 0.5f, screenH * 0.35f};
    input.InjectTouchDown(0, finger_);
    fingerDown_ = true;
    return;
  }
  // The player says how long a drag moves the hero a given share of the way to the limit.
  const float gap = targetLateral_ - v.here;
  if (std::abs(gap) < kArrived) return;
  const float toLimit = gap > 0 ? v.width - v.here : v.here;
  if (toLimit < 1e-3f) return;
  const float viewW = game::PlayerCtrl::ViewWidth();
  float dx = player.DragForSteer(std::min(std::abs(gap) / toLimit, 1.0f)) * viewW;
  dx = std::min(dx, kMaxDragPixels * viewW / game::PlayerCtrl::kSteerReferenceWidth) * (gap > 0 ? 1.0f : -1.0f);
  if (finger_.x + dx < kGlassEdge || finger_.x + dx > screenW - kGlassEdge) {
    // Out of room on the glass: lift and put the finger back in the middle, as a thumb would.
    Lift(input);
    return;
  }
  finger_.x += dx;
  input.InjectTouchMove(0, finger_);
}
