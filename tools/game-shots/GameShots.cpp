// Plays a level in a window with a simple autopilot (keeps off obstacles, seeks enemies) and
// writes pictures of the run, the first rush, the end sequence and the result, for looking at
// the game as a player sees it:
//   xvfb-run -a -s "-screen 0 540x960x24" build/dev/tools/game-shots OUTDIR [LEVEL...]
// writes OUTDIR/level<N>-run.png, -punch.png, -rush.png, -end.png, -end2.png, -result.png and
// -pay.png (coins flying to the counter after the double button). With --crash
// before the levels the autopilot steers into obstacles instead and lets the revive offer run out:
// level<N>-hit.png (a life lost), -revive.png and -failure.png. GAME_SHOTS_AT=SECONDS adds
// level<N>-at.png at that time of the run; GAME_SHOTS_SKIN=KEY plays the hero of that skin key.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/PngWriter.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include "game/flow/GameManager.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelNormalEnemy.h"
#include "game/gameplay/LevelObstacle.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameEnd/GameEnd.h"

namespace {

bool Shot(engine::SdlHost& host, const std::string& path) {
  host.Redraw();
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::string error;
  if (!host.ReadPixels(w, h, pixels) || !engine::WritePng(path, w, h, pixels.data(), &error)) {
    std::fprintf(stderr, "game-shots: cannot write %s %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::printf("game-shots: %s\n", path.c_str());
  return true;
}

bool ButtonPoint(game::UIType type, const std::string& name, glm::vec2& point) {
  game::UICache* cache = game::UIManager::Instance().GetCache(type);
  if (!cache || !cache->UI() || !cache->UI()->GetGameObject().ActiveInHierarchy()) return false;
  for (auto* b : cache->UI()->GetComponentsInChildren<engine::Button>(false))
    if (b->GetGameObject().GetName() == name)
      if (auto* rect = dynamic_cast<engine::RectTransform*>(&b->GetTransform())) {
        auto c = rect->WorldCorners();
        point = glm::vec2((c[0] + c[2]) * 0.5f);
        return true;
      }
  return false;
}

// The lane to be in: the one whose way there stays clear of obstacles longest (a lane crossed on
// the way counts too), then toward enemies; toward obstacles when crashing.
float ChooseLane(engine::Engine& engine, float z, bool crash) {
  const float lanes[3] = {1.6f, 0.0f, -1.6f};
  float nearest[3] = {30, 30, 30};
  for (auto* ob : engine.Scenes().FindObjectsOfType<game::LevelObstacle>()) {
    auto* box = dynamic_cast<engine::BoxCollider*>(ob->mCollider.Get());
    const glm::vec3 p = ob->GetTransform().Position();
    if (!box || !box->Enabled() || p.x < -1 || p.x > 25) continue;
    for (int i = 0; i < 3; ++i)
      if (std::abs(p.z - lanes[i]) < box->Size().z / 2 + 0.5f) nearest[i] = std::min(nearest[i], p.x);
  }
  float best = z, bestScore = -1e9f;
  for (int i = 0; i < 3; ++i) {
    float clear = 30;
    for (int j = 0; j < 3; ++j)
      if (j == i || ((lanes[j] - z) * (lanes[j] - lanes[i]) < 0 && std::abs(lanes[j] - z) > 0.8f))
        clear = std::min(clear, nearest[j]);
    float score = (crash ? -nearest[i] : clear) - std::abs(lanes[i] - z) * 0.3f;
    if (!crash && clear > 12)
      for (auto* e : engine.Scenes().FindObjectsOfType<game::LevelNormalEnemy>()) {
        const glm::vec3 p = e->GetTransform().Position();
        if (!e->mCollider || !e->mCollider->Enabled() || p.x < 0 || p.x > 12) continue;
        if (std::abs(p.z - lanes[i]) < 0.7f) score += (12 - p.x) * 0.5f;
      }
    if (score > bestScore) bestScore = score, best = lanes[i];
  }
  return best;
}

// The result screen's button to press for the payout: the one the screen has, for the result it shows.
bool PayButtonPoint(glm::vec2& point) {
  game::UICache* cache = game::UIManager::Instance().GetCache(game::UIType::GameEnd);
  auto* end = cache ? dynamic_cast<game::GameEnd*>(cache->UI()) : nullptr;
  if (!end) return false;
  return ButtonPoint(game::UIType::GameEnd, end->mIsSuccess ? "DoubleBtn" : "FailureBtn", point);
}

int PlayLevel(const std::string& out, int level, bool crash) {
  // A folder of this run's own: another game-shots beside it keeps its own.
  std::string data = (std::filesystem::temp_directory_path() / ("game-shots-" + std::to_string(level) + "-XXXXXX")).string();
  if (!mkdtemp(data.data())) {
    std::fprintf(stderr, "game-shots: cannot make a data folder in %s\n", std::filesystem::temp_directory_path().c_str());
    return 1;
  }
  std::ofstream record(data + "/UserInfo.json");
  record << "{\"isFirstLoad\": 1, \"money\": 500, \"leveleId\": " << level;
  if (const char* skin = std::getenv("GAME_SHOTS_SKIN")) {
    // Another hero (skin keys are 1000 + the hero's id). Every hero is owned, or the first start
    // would make the skin records and put the last free hero on.
    record << ", \"skinId\": " << std::atoi(skin) << ", \"listSkinUIWatchAdInfo\": [";
    for (int id = 0; id < 10; ++id)
      record << (id ? ", " : "") << "{\"id\": " << 1000 + id << ", \"isUnlock\": true}";
    record << "]";
  }
  record << "}";
  record.close();
  engine::EngineConfig config;
  config.dataDir = data;
  config.seed = 9;
  engine::WindowConfig window;
  window.width = 540;
  window.height = 960;
  window.uncapped = true;
  std::string error;
  auto host = engine::SdlHost::Create(config, window, error);
  if (!host) {
    std::fprintf(stderr, "game-shots: %s\n", error.c_str());
    return 1;
  }
  engine::Engine& engine = host->GetEngine();
  engine.System<engine::AssetLoader>().LoadScene("Start.scene");
  const std::string base = out + "/level" + std::to_string(level);
  enum class Phase { Start, Run, End, Done } phase = Phase::Start;
  int frame = 0, runStart = -1, endStart = -1;
  double runTime = 0, endTime = 0, rushAt = 0;
  int shown = 0;
  bool rushShot = false, runShot = false, endShot = false, end2Shot = false, resultShot = false;
  bool hitShot = false, reviveShot = false, punchShot = false;
  double punchAt = -1;
  // GAME_SHOTS_AT=SECONDS adds level<N>-at.png at that time of the run.
  const double shotAt = std::getenv("GAME_SHOTS_AT") ? std::atof(std::getenv("GAME_SHOTS_AT")) : 0;
  bool atShot = false;
  double payAt = -1;
  // A result screen with no button to pay through is said, not waited on.
  constexpr int kResultWaitFrames = 600;
  int resultFrames = 0;
  int status = 0;
  int lives = -1, shownLives = -1;
  double hitAt = -1, reviveTime = 0;
  bool down = false;
  glm::vec2 finger(270, 480);
  host->Run(60 * 200, [&](int) {
    ++frame;
    game::GameManager* gm = game::GameManager::TryInstance();
    game::LevelBase* lb = gm ? gm->mCurrentLevel.Get() : nullptr;
    game::PlayerCtrl* player = lb ? lb->mPlayer.Get() : nullptr;
    auto& input = engine.GetInput();
    if (!gm || !player) return;
    if (phase == Phase::Start) {
      glm::vec2 p;
      if (player->mCurrentPlayerItem.Get() && ButtonPoint(game::UIType::GameBegin, "BeginBtn", p) && frame > 30) {
        if (!down) {
          input.InjectTouchDown(0, p);
          down = true;
        } else {
          input.InjectTouchUp(0, p);
          down = false;
          phase = Phase::Run;
          runStart = frame;
        }
      }
      return;
    }
    if (phase == Phase::Run) {
      if (gm->IsRunning()) {
        runTime += engine::Time::DeltaTime();
        if (!down) {
          input.InjectTouchDown(0, finger);
          down = true;
        }
        const float z = player->GetTransform().Position().z;
        const float gap = ChooseLane(engine, z, crash) - z;
        // A drag in proportion to the way left, so the hero settles in the lane instead of swinging past it.
        finger.x += std::abs(gap) < 0.05f ? 0.0f : std::clamp(-gap * 14.0f, -25.0f, 25.0f);
        input.InjectTouchMove(0, finger);
        if (!runShot && runTime > 6) runShot = Shot(*host, base + "-run.png");
        if (!atShot && shotAt > 0 && runTime > shotAt) atShot = Shot(*host, base + "-at.png");
        if (lives < 0) lives = player->mLifeCount;
        if (player->mLifeCount != shownLives) {
          // Where a life went: the hero's lane and the obstacles around him.
          if (shownLives >= 0 && player->mLifeCount < shownLives) {
            std::printf("game-shots: level %d: a life lost at %.1f s, hero at z %.2f; obstacles near:", level, runTime,
                        player->GetTransform().Position().z);
            for (auto* ob : engine.Scenes().FindObjectsOfType<game::LevelObstacle>()) {
              const glm::vec3 p = ob->GetTransform().Position();
              if (p.x > -3 && p.x < 3) std::printf(" (x %.1f, z %.2f)", p.x, p.z);
            }
            std::printf("\n");
          }
          shownLives = player->mLifeCount;
        }
        game::PlayerItem* hero = player->mCurrentPlayerItem.Get();
        engine::Animator* animator = hero ? hero->mAnimator.Get() : nullptr;
        if (!crash && punchAt < 0 && runTime > 2 && !player->mIsOnRush && animator &&
            animator->GetLayerWeight(game::PlayerCtrl::kUpperBodyLayer) > 0)
          punchAt = runTime;
        if (!punchShot && punchAt >= 0 && runTime - punchAt > 0.12) punchShot = Shot(*host, base + "-punch.png");
        if (crash && player->mLifeCount < lives && hitAt < 0) hitAt = runTime;
        if (crash && !hitShot && hitAt >= 0 && runTime - hitAt > 0.3) hitShot = Shot(*host, base + "-hit.png");
        if (!crash && !rushShot && player->mIsOnRush) {
          if (rushAt == 0) rushAt = runTime;
          if (runTime - rushAt > 0.4) rushShot = Shot(*host, base + "-rush.png");
        }
      } else if (gm->IsPaused()) {
        // The revive screen: take it, or look at it and let it run out.
        glm::vec2 p;
        if (ButtonPoint(game::UIType::GameRevive, "Revive", p)) {
          if (!crash) {
            input.InjectTouchDown(0, p);
            input.InjectTouchUp(0, p);
          } else {
            if (down) input.InjectTouchUp(0, finger), down = false;
            reviveTime += engine::Time::UnscaledDeltaTime();
            if (!reviveShot && reviveTime > 1.2) reviveShot = Shot(*host, base + "-revive.png");
          }
        }
      }
      if (gm->CurrentState() == game::GameState::GameSuccess) {
        if (down) input.InjectTouchUp(0, finger), down = false;
        phase = Phase::End;
        endStart = frame;
      }
      if (gm->CurrentState() == game::GameState::GameFailure) phase = Phase::End;
      return;
    }
    if (phase == Phase::End) {
      endTime += engine::Time::UnscaledDeltaTime();
      if (!endShot && endTime > 0.35) endShot = Shot(*host, base + "-end.png");
      if (!end2Shot && endTime > 0.9) end2Shot = Shot(*host, base + "-end2.png");
      game::UICache* result = game::UIManager::Instance().GetCache(game::UIType::GameEnd);
      if (result && result->UI() && result->UI()->GetGameObject().ActiveInHierarchy()) {
        const bool success = gm->CurrentState() != game::GameState::GameFailure &&
                             gm->CurrentState() != game::GameState::GameFailureEnd;
        if (++shown > 40 && !resultShot) resultShot = Shot(*host, base + (success ? "-result.png" : "-failure.png"));
        // Then the payout: press the screen's button and look at the coins flying.
        glm::vec2 p;
        if (resultShot && payAt < 0) {
          if (PayButtonPoint(p)) {
            input.InjectTouchDown(0, p);
            input.InjectTouchUp(0, p);
            payAt = endTime;
          } else if (++resultFrames > kResultWaitFrames) {
            std::printf("game-shots: level %d: the result screen shows no button to pay through; stopping\n", level);
            status = 1;
            phase = Phase::Done;
            engine::Application::Quit();
          }
        }
      }
      if (payAt >= 0 && endTime - payAt > 1.0) {
        Shot(*host, base + "-pay.png");
        phase = Phase::Done;
        engine::Application::Quit();
      }
    }
  });
  std::printf(
      "game-shots: level %d: %.1f s of run, state %d, %.0f coins, energy %.0f, end point %d, lives %d, %d frames (run "
      "from %d, end from %d)\n",
      level, runTime, static_cast<int>(game::GameManager::Instance().CurrentState()),
      game::GameManager::Instance().mCurrentLevel ? game::GameManager::Instance().mCurrentLevel->mCurrentCoin : 0.f,
      game::GameManager::Instance().mCurrentLevel && game::GameManager::Instance().mCurrentLevel->mPlayer
          ? game::GameManager::Instance().mCurrentLevel->mPlayer->TotalEnergy()
          : 0.f,
      game::GameManager::Instance().mCurrentLevel && game::GameManager::Instance().mCurrentLevel->mPlayer
          ? game::GameManager::Instance().mCurrentLevel->mPlayer->GetEndIndex()
          : -1,
      game::GameManager::Instance().mCurrentLevel && game::GameManager::Instance().mCurrentLevel->mPlayer
          ? game::GameManager::Instance().mCurrentLevel->mPlayer->mLifeCount
          : -1,
      frame, runStart, endStart);
  host->NotifyQuit();
  // The game writes its record as it shuts down: the folder goes after the host.
  host.reset();
  std::filesystem::remove_all(data);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Progress lines as they happen, also into a pipe or a log file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: game-shots OUTDIR [--crash] [LEVEL...]\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  std::vector<int> levels;
  bool crash = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--crash")
      crash = true;
    else
      levels.push_back(std::atoi(argv[i]));
  }
  if (levels.empty()) levels = {1, 2};
  int status = 0;
  for (int level : levels) status |= PlayLevel(argv[1], level, crash);
  return status;
}
