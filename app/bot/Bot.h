#pragma once
// A player made of code: it reads the game only through its public state (the flow, the level,
// the screens' buttons where they sit on the screen) and acts only through touches, as a finger
// would: it presses start, steers toward coins, props and enemies and away from obstacles
// (unless rushing or shielded), takes the revive, collects the result (collect and double in
// turn) and goes on to the next level.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class InputState;
}  // namespace engine

namespace game {
class ChunkSpawner;
class LevelBase;
class LevelCoinItem;
class LevelNormalEnemy;
class LevelObstacle;
class LevelPrpoBase;
class PlayerCtrl;
}  // namespace game

struct BotResult {
  int level = 0;
  std::string name;
  bool finished = false;
  float coins = 0;
  int endIndex = -1;
  float energy = 0;
  int revives = 0;
  int64_t money = 0;  // after the payout
  int frames = 0;     // from the start press to the result
};

class Bot {
 public:
  // `levels`: results to play (0: no limit).
  explicit Bot(int levels) : levels_(levels) {}

  // Looks at the game and injects this frame's touches.
  void BeforeFrame(int frame, engine::Engine& engine);
  bool Done() const { return levels_ > 0 && static_cast<int>(results_.size()) >= levels_; }
  // No progress for kStallFrames (the road still, the flow and the screens unchanged, no result):
  // the run is stuck (a level that never loads, a road with nothing on it) and is given up.
  bool Stalled() const { return stalled_; }
  // Half a minute of play: longer than any screen's slide, coin flight or wait for a button.
  static constexpr int kStallFrames = 30 * 60;
  // Between the start press and the result: the frames of a level proper.
  bool InLevel() const { return phase_ == Phase::Running; }
  // The first frame the start screen stood ready with its hero (-1: not yet).
  int StartScreenFrame() const { return startScreenFrame_; }
  const std::vector<BotResult>& Results() const { return results_; }
  static std::string SummaryLine(const BotResult& r);

 private:
  enum class Phase { WaitStart, Running, WaitResult, WaitPayout };
  bool TapButton(engine::Button* button, engine::InputState& input);
  bool ContinueTap(engine::InputState& input);
  // Steering, in three steps: what the hero sees, what each place across the road is worth, and
  // the finger's drag toward the best.
  struct Block {
    float lo, hi, nearest;  // across the road (metres from the left limit), and how far ahead
  };
  struct RoadSense {
    glm::vec3 left{0}, side{0}, pos{0}, ahead{1, 0, 0};
    float width = 0, here = 0, half = 0.4f;
    bool safe = false;  // rushing or shielded: obstacles do not count
    std::vector<Block> blocks;
  };
  struct Place {
    float lateral = 0;
    float score = 0;
    bool heldAim = false;  // the aim chosen before, kept unless another is clearly better
  };
  void Steer(engine::Engine& engine, engine::InputState& input);
  RoadSense Sense(engine::Engine& engine, game::LevelBase& level, game::PlayerCtrl& player);
  std::vector<Place> Score(const RoadSense& sense) const;
  void DragToward(engine::InputState& input, game::PlayerCtrl& player, const RoadSense& sense);
  void LookAtRoad(engine::Engine& engine, game::LevelBase& level);
  void Lift(engine::InputState& input);
  void WatchProgress();

  int levels_;
  int frame_ = 0;
  Phase phase_ = Phase::WaitStart;
  std::vector<BotResult> results_;
  BotResult current_;
  int startFrame_ = 0;
  int resultCount_ = 0;  // results collected, for the collect / double turns

  // A tap in progress: down, then up a couple of frames later, then a pause for the screen.
  bool tapping_ = false;
  int tapUpFrame_ = 0;
  int tapReadyFrame_ = 0;
  glm::vec2 tapPoint_{0};
  // A button must stay put for a few frames (screens slide in) before it is pressed.
  engine::Ref<engine::Button> watched_;
  glm::vec2 watchedPoint_{0};
  int watchedSince_ = 0;

  // What lies on the road, chunk by chunk: gathered once a level, since the chunks are laid out
  // when the level is made and keep what they hold (a road of hundreds is not searched each frame).
  struct RoadChunk {
    engine::Ref<engine::GameObject> chunk;
    std::vector<engine::Ref<game::LevelCoinItem>> coins;
    std::vector<engine::Ref<game::LevelPrpoBase>> props;
    std::vector<engine::Ref<game::LevelNormalEnemy>> enemies;
    std::vector<engine::Ref<game::LevelObstacle>> obstacles;
  };
  engine::Ref<game::ChunkSpawner> roadOf_;
  std::vector<RoadChunk> road_;
  // This frame's sight: what is live on the chunks near the hero.
  std::vector<game::LevelCoinItem*> coins_;
  std::vector<game::LevelPrpoBase*> props_;
  std::vector<game::LevelNormalEnemy*> enemies_;
  std::vector<game::LevelObstacle*> obstacles_;

  // The steering finger.
  bool fingerDown_ = false;
  glm::vec2 finger_{0};
  float targetLateral_ = 0;
  bool hasTarget_ = false;
  int lastLives_ = -1;
  int startScreenFrame_ = -1;

  // The watchdog's view of the last frame: what would change if the game moved on.
  std::string progressMark_;
  int progressFrame_ = 0;
  bool stalled_ = false;
};
