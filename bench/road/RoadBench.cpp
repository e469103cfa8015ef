// The road workload: C chunks of coins, enemies, an obstacle of kinematic pieces and a prop
// slide past a hero who stands still with three trigger sensors. Loaded from the scene and
// prefab files that make_road_assets.py writes, as a game would load its level.
//
// usage: road-bench [chunks=40] [frames=3000] [side=road|hero] [seed=1] [speed=10] [pieces=1]
//                   [break=1] [assets=DIR]
// Prints one line starting with "RESULT " (key=value pairs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/AssetCheckRun.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Physics.h"

namespace road {

// Builds a road of chunks from a scene and a prefab, slides it past a standing hero and prints
// what the frames cost and what was hit. Arguments go into gOptions, Run loads the scene for the
// chosen side and steps it, and RoadBench lays the chunks out in Start and moves them in Update.
// Hits reach RoadItem or HeroSensor, which both add to gCounts. The options, layers and random
// generator are globals that the components read, so they must be filled before the first step.
enum class Kind { Coin, Prop, Enemy, Obstacle, Contact };

}  // namespace road

ENGINE_ENUM_NAMES(road::Kind, "Coin", "Prop", "Enemy", "Obstacle", "Contact");

namespace road {
namespace {

using Clock = std::chrono::steady_clock;

// The run made when no arguments are given; ParseArgs overwrites it key by key. The option spelled
// "break" sets breaks, since the keyword cannot name a field.
struct Options {
  int chunks = 40;
  int frames = 3000;
  std::string side = "road";
  uint32_t seed = 1;
  float speed = 10;
  bool pieces = true;
  bool breaks = true;
  std::string assets = RUNNER_ROAD_ASSETS;
};

// What the trigger callbacks saw, printed at the end of Run. A meeting that the matching rules do
// not name goes to unexpected, so a wrong layer setup shows up as a number.
struct Counts {
  int coins = 0, props = 0, enemies = 0, obstacles = 0, unexpected = 0;
} gCounts;

// Run fills this by position from one braced list, so the fields must stay in the order of the
// lookups there. Swapping two would still compile and would miscount the hits.
struct LayerIds {
  int coin, prop, enemy, obstacle, coinSensor, propSensor, contact;
} gLayers;

Options gOptions;
// Run seeds it from the seed option and only Break draws from it, so the same obstacles hit in the
// same order get the same sequence of draws.
std::mt19937 gRng;

// The hit is counted before the option is looked at, so obstacles is reported with break=0 too,
// when the pieces stay kinematic. An empty list counts the obstacle and pushes nothing.
void Break(const std::vector<engine::Rigidbody*>& pieces) {
  ++gCounts.obstacles;
  if (!gOptions.breaks) return;
  std::uniform_real_distribution<float> side(-3, 3), up(2, 6);
  for (engine::Rigidbody* rb : pieces) {
    // Forces do not move a kinematic body, so each piece turns dynamic before its impulse.
    rb->SetIsKinematic(false);
    // Declarators are evaluated one after another, which fixes the draw order as x, y, z. Drawn as
    // plain function arguments, their order would be unspecified.
    float x = side(gRng), y = up(gRng), z = side(gRng);
    rb->AddForce({x, y, z}, engine::ForceMode::Impulse);
  }
}

// side=road: each road trigger hears the sensor that met it.
class RoadItem : public engine::Behaviour {
  ENGINE_COMPONENT(RoadItem)
 public:
  void Fields(engine::FieldVisitor& v) override { v("kind", kind_); }

 protected:
  void Awake() override {
    // kind_ has to be set by the time this runs. Collecting the pieces here keeps the tree search
    // out of the frame in which the obstacle is hit.
    if (kind_ == Kind::Obstacle) pieces_ = GetComponentsInChildren<engine::Rigidbody>(true);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    // Coins answer to the coin sensor, props to the prop sensor and the other kinds to the contact
    // layer. An enemy met by the coin sensor, for example, adds to unexpected and to nothing else.
    int want = kind_ == Kind::Coin ? gLayers.coinSensor : kind_ == Kind::Prop ? gLayers.propSensor : gLayers.contact;
    if (other.Layer() != want) {
      ++gCounts.unexpected;
      return;
    }
    switch (kind_) {
      case Kind::Coin:
        ++gCounts.coins;
        GetGameObject().SetActive(false);
        break;
      case Kind::Prop:
        ++gCounts.props;
        GetGameObject().SetActive(false);
        break;
      case Kind::Enemy: ++gCounts.enemies; break;
      case Kind::Obstacle: Break(pieces_); break;
      // This kind describes a hero sensor, so a road item set to it is unexpected even though the
      // layer matched.
      case Kind::Contact: ++gCounts.unexpected; break;
    }
  }

 private:
  Kind kind_ = Kind::Coin;
  std::vector<engine::Rigidbody*> pieces_;
};

// side=hero: each of the hero's sensors hears the road triggers it meets.
class HeroSensor : public engine::Behaviour {
  ENGINE_COMPONENT(HeroSensor)
 public:
  void Fields(engine::FieldVisitor& v) override { v("kind", kind_); }

 protected:
  // The sensor's own kind and the layer it met must both fit. A coin sensor that meets a prop
  // counts as unexpected and leaves the prop active.
  void OnTriggerEnter(engine::Collider& other) override {
    int layer = other.Layer();
    engine::GameObject& go = other.GetGameObject();
    if (kind_ == Kind::Coin && layer == gLayers.coin) {
      ++gCounts.coins;
      go.SetActive(false);
    } else if (kind_ == Kind::Prop && layer == gLayers.prop) {
      ++gCounts.props;
      go.SetActive(false);
    } else if (kind_ == Kind::Contact && layer == gLayers.enemy) {
      ++gCounts.enemies;
    } else if (kind_ == Kind::Contact && layer == gLayers.obstacle) {
      // The sensor keeps no list per obstacle, so this search runs at the hit, inside the measured
      // frame. The pieces must sit under the object that holds the trigger collider, where the
      // search starts.
      Break(go.GetComponentsInChildren<engine::Rigidbody>(true));
    } else {
      ++gCounts.unexpected;
    }
  }

 private:
  Kind kind_ = Kind::Coin;
};

// Lays out the road and moves every chunk every frame; keeps the frame clock.
class RoadBench : public engine::Behaviour {
  ENGINE_COMPONENT(RoadBench)
 public:
  void Fields(engine::FieldVisitor& v) override {
    v("chunk", chunkAddress_);
    v("chunkWithoutPieces", chunkWithoutPiecesAddress_);
    // Sets the spacing of the chunks, so it has to agree with the prefab's real length, or the
    // road gets gaps or overlaps.
    v("chunkLength", chunkLength_);
  }

  Clock::time_point processStart;
  // Update stamps the last three on entry. An interval therefore runs from one Update to the next
  // and takes in the rest of the step between them.
  Clock::time_point builtAt, firstFrame, prevFrame, lastFrame;
  int64_t firstFrameSysUs = 0;
  int frame = 0;
  int physicsSteps = 0;
  int chunksHidden = 0;
  int64_t firstMovingFrameUs = 0;
  // The frame whose step made the solver, or -1 if no Update has found one.
  int solverFrame = -1;
  // Microseconds between successive Updates in frame order. Frame 1 has nothing before it, so 3000
  // frames give 2999 entries.
  std::vector<int64_t> intervals;

 protected:
  void Start() override {
    auto& loader = engine::Engine::Current().System<engine::AssetLoader>();
    const std::string& address = gOptions.pieces ? chunkAddress_ : chunkWithoutPiecesAddress_;
    auto prefab = loader.LoadNow<engine::Prefab>(address);
    if (!prefab) {
      engine::Log::Error("road", address, ": chunk prefab did not load; the road is empty");
      return;
    }
    // Chunks are laid out under an inactive holder and then put on the road, as a level
    // builder would: what they hold starts where it belongs.
    engine::GameObject* staging = engine::GameObject::Create("Staging");
    staging->SetActive(false);
    for (int i = 0; i < gOptions.chunks; ++i) {
      engine::GameObject* chunk = loader.Instantiate(*prefab, &staging->GetTransform());
      // Positions go by i, so a chunk that could not be made leaves its stretch of road empty and
      // the others keep their places.
      if (!chunk) continue;
      // With a length of 10, chunk 0 starts at x -20 and chunk 5 at x -70, the latter with its
      // coins in the lane at z 2. All of them then slide towards positive x.
      chunk->GetTransform().SetLocalPosition({-chunkLength_ * static_cast<float>(i + 2), 0, 0});
      // coins run in one lane per chunk
      if (engine::Transform* coins = chunk->GetTransform().Find("Coins"))
        coins->SetLocalPosition({0, 0, 2.0f * static_cast<float>((i % 3) - 1)});
      chunk->GetTransform().SetParent(&GetTransform(), false);
      // Only trigger colliders are kept, as they are what Update switches off once the chunk has
      // passed. The pointers are borrowed from the chunk, which this class hides but does not
      // destroy.
      Chunk c{&chunk->GetTransform(), {}};
      for (engine::Collider* col : chunk->GetComponentsInChildren<engine::Collider>(true))
        if (col->IsTrigger()) c.triggers.push_back(col);
      chunks_.push_back(std::move(c));
    }
    // By now each chunk has been moved under the road; one still under the holder would be
    // destroyed along with it.
    engine::Object::Destroy(staging);
    // Room for all the intervals up front, so that recording one does not reallocate in a measured
    // frame.
    intervals.reserve(static_cast<size_t>(gOptions.frames));
    builtAt = Clock::now();
  }

  void FixedUpdate() override { ++physicsSteps; }

  void Update() override {
    Clock::time_point now = Clock::now();
    ++frame;
    if (frame == 1) {
      firstFrame = now;
      // The steady clock has no defined epoch, so the system clock is read as well to give a
      // moment that other processes can compare with their own.
      firstFrameSysUs = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    } else {
      int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now - prevFrame).count();
      intervals.push_back(us);
      // frame 1 moved the road first; the first physics step sees it in frame 2
      if (frame == 2) firstMovingFrameUs = us;
      // Bullet's world is made in the step that first needs it, which ran in the last frame
      if (solverFrame < 0 && engine::Physics::World().HasSolver()) solverFrame = frame - 1;
    }
    prevFrame = lastFrame = now;

    // At speed 10 and 1/60 s a frame this is about 0.167 units. With 40 chunks of length 10 the
    // last starts at -410 and needs about 2580 frames to reach 20, so the default 3000 frames see
    // the whole road pass.
    float dx = gOptions.speed * engine::Time::DeltaTime();
    for (Chunk& c : chunks_) {
      glm::vec3 p = c.t->LocalPosition();
      p.x += dx;
      c.t->SetLocalPosition(p);
      // The flag makes the count and the switching off happen once per chunk. A hidden chunk keeps
      // sliding, so the number of transforms moved stays the same in every frame.
      if (!c.hidden && p.x > kDestroyX) {
        c.hidden = true;
        ++chunksHidden;
        for (engine::Collider* col : c.triggers) col->SetEnabled(false);
      }
    }
  }

 private:
  static constexpr float kDestroyX = 20;  // a chunk whose origin passes this is hidden
  struct Chunk {
    engine::Transform* t;
    std::vector<engine::Collider*> triggers;
    bool hidden = false;
  };
  std::string chunkAddress_;
  std::string chunkWithoutPiecesAddress_;
  float chunkLength_ = 10;
  std::vector<Chunk> chunks_;
};

ENGINE_REGISTER_COMPONENT(RoadItem);
ENGINE_REGISTER_COMPONENT(HeroSensor);
ENGINE_REGISTER_COMPONENT(RoadBench);

// Reads one figure from Linux's process status. The colon in the prefix stops a key from matching
// a longer one. From "VmRSS:   5120 kB", stol skips the blanks, stops at the unit and gives 5120.
// The result is -1 when the file or the key is absent.
long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  std::string prefix = std::string(key) + ":";
  while (std::getline(f, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

// Applies the arguments from left to right, so a repeated key takes its last value. On false the
// reason has already gone to stderr, and earlier arguments remain applied.
bool ParseArgs(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Only the first equals sign splits, so a value such as a folder name may contain more of
    // them.
    size_t eq = a.find('=');
    if (eq == std::string_view::npos) {
      std::fprintf(stderr, "road-bench: argument '%s' is not key=value\n", argv[i]);
      return false;
    }
    std::string key(a.substr(0, eq)), value(a.substr(eq + 1));
    try {
      // The number conversions throw on text that is no number or is out of range, and the catch
      // below reports both. Zero chunks is a valid empty road, but frames is held to at least 2
      // because the average divides by frames - 1.
      if (key == "chunks") gOptions.chunks = std::max(0, std::stoi(value));
      else if (key == "frames") gOptions.frames = std::max(2, std::stoi(value));
      else if (key == "side") gOptions.side = value;
      else if (key == "seed") gOptions.seed = static_cast<uint32_t>(std::stoul(value));
      else if (key == "speed") gOptions.speed = std::stof(value);
      else if (key == "pieces") gOptions.pieces = value != "0";
      else if (key == "break") gOptions.breaks = value != "0";
      else if (key == "assets") gOptions.assets = value;
      else if (key == "profile") continue;  // the peer's segment split; not measured here
      else {
        std::fprintf(stderr, "road-bench: unknown option '%s'\n", key.c_str());
        return false;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "road-bench: '%s' is not a number\n", argv[i]);
      return false;
    }
  }
  // The side becomes part of the scene's file name in Run, so a wrong one is stopped here with a
  // clearer message than a failed load.
  if (gOptions.side != "road" && gOptions.side != "hero") {
    std::fprintf(stderr, "road-bench: side must be road or hero\n");
    return false;
  }
  return true;
}

int Run(Clock::time_point processStart) {
  gRng.seed(gOptions.seed);
  engine::EngineConfig config;
  config.assetsDir = gOptions.assets;
  config.seed = gOptions.seed;
  engine::HeadlessHost host(config, 1.0f / 60.0f);
  // Filled before the first Step, because the trigger callbacks compare against these numbers.
  gLayers = {engine::Layers::NameToLayer("Coin"),       engine::Layers::NameToLayer("Prop"),
             engine::Layers::NameToLayer("Enemy"),      engine::Layers::NameToLayer("ObstacleTrigger"),
             engine::Layers::NameToLayer("CoinSensor"), engine::Layers::NameToLayer("PropSensor"),
             engine::Layers::NameToLayer("Contact")};
  auto& loader = engine::Engine::Current().System<engine::AssetLoader>();
  std::string address = "Road-" + gOptions.side + ".scene";
  auto scene = loader.LoadNow<engine::SceneAsset>(address);
  if (!scene || !loader.BuildScene(*scene)) {
    std::fprintf(stderr, "road-bench: %s/%s did not load\n", gOptions.assets.c_str(), address.c_str());
    return 1;
  }
  engine::GameObject* roadObject = engine::GameObject::Find("Road");
  RoadBench* bench = roadObject ? roadObject->GetComponent<RoadBench>() : nullptr;
  if (!bench) {
    std::fprintf(stderr, "road-bench: %s has no Road with a RoadBench\n", address.c_str());
    return 1;
  }
  for (int i = 0; i < gOptions.frames; ++i) host.Step();

  auto us = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); };
  // Spans frames - 1 intervals, hence the divisor of us_per_frame below. What the last step does
  // after its Update is not included.
  int64_t loopUs = us(bench->lastFrame - bench->firstFrame);
  // Sorted as a copy, so the component's list keeps its frame order.
  std::vector<int64_t> iv = bench->intervals;
  std::sort(iv.begin(), iv.end());
  size_t n = iv.size();
  // An empty list gives 0 before the index is used, which matters because n - 1 wraps around when
  // n is 0. With 2999 intervals the median is entry 1499 and the p99 entry 2969.
  auto at = [&](size_t i) { return n ? iv[std::min(i, n - 1)] : 0; };
  std::printf(
      "RESULT engine=ours side=%s speed=%g pieces=%d break=%d chunks=%d frames=%d loop_us=%lld "
      "us_per_frame=%.2f p50_frame_us=%lld p99_frame_us=%lld max_frame_us=%lld first_moving_frame_us=%lld "
      "build_us=%lld first_frame_ticks_us=%lld first_frame_sys_ms=%lld first_frame_sys_us=%lld physics_steps=%d coins=%d props=%d "
      "enemies=%d obstacles=%d unexpected=%d chunks_hidden=%d vmhwm_kb=%ld vmrss_kb=%ld log_errors=%d "
      "solver_made_frame=%d physics_groups=%zu\n",
      gOptions.side.c_str(), gOptions.speed, gOptions.pieces ? 1 : 0, gOptions.breaks ? 1 : 0, gOptions.chunks,
      gOptions.frames, static_cast<long long>(loopUs), static_cast<double>(loopUs) / (gOptions.frames - 1),
      static_cast<long long>(at(n / 2)), static_cast<long long>(at(static_cast<size_t>(n * 0.99))),
      static_cast<long long>(at(n - 1)), static_cast<long long>(bench->firstMovingFrameUs),
      static_cast<long long>(us(bench->builtAt - processStart)),
      static_cast<long long>(us(bench->firstFrame - processStart)),
      static_cast<long long>(bench->firstFrameSysUs / 1000), static_cast<long long>(bench->firstFrameSysUs),
      bench->physicsSteps, gCounts.coins, gCounts.props,
      gCounts.enemies, gCounts.obstacles, gCounts.unexpected, bench->chunksHidden, StatusKb("VmHWM"),
      StatusKb("VmRSS"), engine::Log::ErrorCount() + engine::Log::WarningCount(), bench->solverFrame,
      engine::Physics::World().GroupCount());
  return 0;
}

}  // namespace
}  // namespace road

int main(int argc, char** argv) {
  // Taken before anything else in main, so build_us and first_frame_ticks_us include parsing the
  // arguments and starting the engine.
  auto start = road::Clock::now();
  // `road-bench check-assets [DIR]`: the workload's files checked against its own components,
  // as `runner --check-assets` checks the game's.
  if (argc >= 2 && std::string_view(argv[1]) == "check-assets") {
    engine::AssetCheckOptions options;
    // ParseArgs has not run on this path, so leaving the folder out means the default assets
    // folder.
    options.folder = argc >= 3 ? argv[2] : road::gOptions.assets;
    options.program = "road-bench";
    return engine::RunAssetCheck(options);
  }
  // Exit status 2 means bad arguments, while Run returns 1 when the scene or its road is missing.
  if (!road::ParseArgs(argc, argv)) return 2;
  return road::Run(start);
}
