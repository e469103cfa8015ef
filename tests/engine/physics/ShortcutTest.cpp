// The physics' shortcuts (sliding groups synced by their position alone, pairs looked for around
// the few probes) must give what the general way gives, step by step: the same trigger calls,
// the same boxes and poses. Each case runs twice, with and without them, and compares.
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace physics_test;
using engine::GameObject;
using engine::Transform;

namespace {

// Sets its local position each frame, as a level slides its chunks.
class Slider : public engine::Behaviour {
 public:
  float speed = 10;

 protected:
  void Update() override {
    glm::vec3 p = GetTransform().LocalPosition();
    p.x += speed * engine::Time::DeltaTime();
    GetTransform().SetLocalPosition(p);
  }
};

// Calls every frame, then every live group's boxes and pose, as text: two runs compare as one
// string, and a difference shows where it starts.
struct Trace {
  std::vector<std::string> frames;
};

class Logger : public engine::Behaviour {
 public:
  std::ostringstream* out = nullptr;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    *out << "+" << GetGameObject().GetName() << "/" << other.GetGameObject().GetName() << " ";
  }
  void OnTriggerExit(engine::Collider& other) override {
    *out << "-" << GetGameObject().GetName() << "/" << other.GetGameObject().GetName() << " ";
  }
};

std::string GroupsText(engine::PhysicsWorld& world) {
  std::ostringstream s;
  s.precision(9);
  engine::ColliderGroups& groups = world.Groups();
  for (size_t i = 0; i < groups.Size(); ++i) {
    auto gi = static_cast<int32_t>(i);
    if (!groups.At(gi).live || groups.At(gi).members.empty()) continue;
    const engine::GroupBoxes& b = groups.Boxes(gi);
    s << i << ":";
    for (int k = 0; k < 3; ++k) s << " " << b.min[k] << "," << b.max[k];
    const glm::mat4& w = groups.Pose(gi).world;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) s << " " << w[c][r];
    s << "\n";
  }
  return s.str();
}

// Builds a scene with `build`, then runs `frames` frames calling `change(frame)` before each.
Trace RunOnce(bool shortcuts, int frames, const std::function<void(std::ostringstream&)>& build,
              const std::function<void(int)>& change) {
  std::ostringstream calls;  // outlives the host, whose teardown may still call
  engine::HeadlessHost host{TestConfig(), 0.02f};
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  world.SetShortcuts(shortcuts);
  build(calls);
  Trace t;
  for (int f = 0; f < frames; ++f) {
    change(f);
    host.RunFrames(1);
    t.frames.push_back(calls.str() + "\n" + GroupsText(world));
    calls.str("");
  }
  return t;
}

void ExpectSameRuns(const Trace& fast, const Trace& general, const std::string& what) {
  ASSERT_EQ(fast.frames.size(), general.frames.size());
  for (size_t f = 0; f < fast.frames.size(); ++f) {
    ASSERT_EQ(fast.frames[f], general.frames[f]) << what << ", frame " << f;
  }
}

int CountOf(const Trace& t, const std::string& text) {
  int n = 0;
  for (const std::string& f : t.frames)
    for (size_t at = f.find(text); at != std::string::npos; at = f.find(text, at + 1)) ++n;
  return n;
}

}  // namespace

// A chunk slides under a level root past a sensor; mid-run, in two frames running, something
// about it changes. Its group must follow the change whatever the shortcut knew of it.
TEST(Shortcut, SlidingGroupsFollowEveryChangeAsTheGeneralWayDoes) {
  struct Scene {
    Transform* level = nullptr;
    Transform* chunk = nullptr;
    Transform* other = nullptr;
    GameObject* coin = nullptr;
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"slides on", [](Scene&) {}},
      {"chunk turns",
       [](Scene& s) {
         s.chunk->SetLocalEulerAngles({0, 90, 0});
       }},
      {"chunk turns, then back the next frame",
       [](Scene& s) {
         bool plain = s.chunk->LocalRotation() == glm::quat(1, 0, 0, 0);
         s.chunk->SetLocalEulerAngles(plain ? glm::vec3(0, 30, 0) : glm::vec3(0));
       }},
      {"chunk turns and is read at once",
       [](Scene& s) {
         s.chunk->SetLocalEulerAngles({0, 90, 0});
         (void)s.chunk->LocalToWorld();
       }},
      {"chunk grows",
       [](Scene& s) {
         s.chunk->SetLocalScale({1, 3, 3});
       }},
      {"level moves",
       [](Scene& s) {
         s.level->SetLocalPosition({0, 0, 1.5f});
       }},
      {"level turns",
       [](Scene& s) {
         s.level->SetLocalEulerAngles({0, 20, 0});
       }},
      {"chunk moves to a turned holder", [](Scene& s) { s.chunk->SetParent(s.other, false); }},
      {"coin goes and comes back",
       [](Scene& s) {
         s.coin->SetActive(false);
         s.coin->SetActive(true);
       }},
      {"chunk stops", [](Scene& s) { s.chunk->GetGameObject().GetComponent<Slider>()->speed = 0; }},
      {"chunk is put elsewhere",
       [](Scene& s) {
         s.chunk->Teleport({-3, 0, 0.5f});
       }},
  };
  int met = 0;
  for (const Case& c : cases) {
    for (int at : {5, 9}) {
      Scene scene;
      auto build = [&](std::ostringstream& calls) {
        scene = Scene{};
        GameObject* sensor = MakeSphere("sensor", {0, 1, 0}, 0.5f, true);
        sensor->AddComponent<Logger>()->out = &calls;
        scene.level = &GameObject::Create("level")->GetTransform();
        scene.other = &GameObject::Create("holder")->GetTransform();
        scene.other->SetLocalPosition({2, 0, 0});
        scene.other->SetLocalEulerAngles({0, 45, 0});
        GameObject* chunk = GameObject::Create("chunk", scene.level);
        chunk->GetTransform().SetLocalPosition({-8, 0, 0});
        chunk->AddComponent<Slider>()->speed = 25;
        scene.chunk = &chunk->GetTransform();
        for (int i = 0; i < 4; ++i) {
          GameObject* coin =
              MakeSphere("coin" + std::to_string(i), {1.5f * i, 1, 0.6f * (i % 2)}, 0.3f, true, scene.chunk);
          if (i == 2) scene.coin = coin;
        }
        MakeBox("wall", {3, 1, -1.2f}, {4, 2, 0.4f}, false, scene.chunk);
      };
      auto change = [&](int frame) {
        if (frame == at || frame == at + 1) c.change(scene);
      };
      Trace fast = RunOnce(true, 40, build, change);
      Trace general = RunOnce(false, 40, build, change);
      ExpectSameRuns(fast, general, std::string(c.name) + " at " + std::to_string(at));
      met += CountOf(general, "+sensor/");
    }
  }
  EXPECT_GT(met, 30) << "the cases hardly reach the sensor";
}

// Many road triggers on a few layers, a few sensors that pair with them, some road triggers
// that reach each other, a long one and sensors that reach each other; mid-run layers change
// (so that the side with fewer entries flips), sensors are added in numbers and chunks go.
// Looking around the probes must find every pair the sweep of every group finds.
TEST(Shortcut, ProbesFindEveryPairTheFullSweepFinds) {
  enum : int { kCoin = 1, kProp = 2, kEnemy = 3, kSolid = 4, kRoadPair = 5, kCoinSensor = 8, kContact = 9 };
  std::vector<GameObject*> chunks;  // chunk i holds coins[i]
  std::vector<GameObject*> coins;
  auto build = [&](std::ostringstream& calls) {
    chunks.clear();
    coins.clear();
    auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b) world.IgnoreLayerCollision(a, b);
    for (auto [a, b] : {std::pair{kCoin, kCoinSensor},
                        {kProp, kCoinSensor},
                        {kEnemy, kContact},
                        {kCoinSensor, kContact},
                        {kRoadPair, kRoadPair},
                        {kSolid, kContact}})
      world.IgnoreLayerCollision(a, b, false);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    GameObject* level = GameObject::Create("level");
    for (int i = 0; i < 150; ++i) {
      GameObject* chunk = GameObject::Create("chunk" + std::to_string(i), &level->GetTransform());
      chunk->GetTransform().SetLocalPosition({-6.0f * static_cast<float>(i + 1), 0, 0});
      chunk->AddComponent<Slider>()->speed = 30;
      chunks.push_back(chunk);
      for (int layer : {kCoin, kProp, kEnemy}) {
        glm::vec3 p(6 * u(rng), 1, 2 * u(rng) - 1);
        GameObject* go = u(rng) < 0.5f ? MakeSphere("t" + std::to_string(layer), p, 0.2f + u(rng), true,
                                                    &chunk->GetTransform(), layer)
                                       : MakeBox("t" + std::to_string(layer), p, {u(rng) + 0.2f, 1, u(rng) + 0.2f},
                                                 true, &chunk->GetTransform(), layer);
        go->AddComponent<Logger>()->out = &calls;
        if (layer == kCoin) coins.push_back(go);
      }
      // Neighbours whose triggers reach each other, in a few places only: each is a probe.
      if (i == 10 || i == 11 || i == 40 || i == 41) {
        GameObject* go = MakeSphere("t5", {i % 2 ? 5.8f : 0.2f, 1, 3}, 0.5f, true, &chunk->GetTransform(), kRoadPair);
        go->AddComponent<Logger>()->out = &calls;
      }
      MakeBox("solid", {3, 0.5f, 0}, {1, 1, 1}, false, &chunk->GetTransform(), kSolid);
    }
    // A long trigger far left of where it reaches the sensors.
    GameObject* longOne = MakeBox("long", {-40, 1, 0}, {60, 0.5f, 0.5f}, true, &level->GetTransform(), kEnemy);
    longOne->AddComponent<Slider>()->speed = 30;
    longOne->AddComponent<Logger>()->out = &calls;
    for (int s = 0; s < 3; ++s) {
      GameObject* sensor = MakeSphere("sensor" + std::to_string(s), {0.3f * s, 1, 0.8f * (s - 1)}, 0.8f, true, nullptr,
                                      s == 2 ? kContact : kCoinSensor);
      sensor->AddComponent<Logger>()->out = &calls;
    }
  };
  std::vector<GameObject*> crowd;
  auto change = [&](int frame) {
    if (frame == 0) crowd.clear();
    if (frame == 20) {
      // Four coins now seek the coin sensors: their chunks join the probes.
      for (size_t i = 0; i < 16; i += 4) coins[i]->SetLayer(kContact);
    } else if (frame == 35) {
      // Coin sensors outnumber what reaches them: the sides of their layer flip, and the
      // probes are too many to pay.
      for (int k = 0; k < 200; ++k)
        crowd.push_back(MakeSphere("crowd", {-30.0f - 0.5f * k, 1, 3}, 0.2f, true, nullptr, kCoinSensor));
    } else if (frame == 50) {
      for (GameObject* go : crowd) engine::Object::Destroy(go);
      for (size_t i = 0; i < chunks.size(); i += 4) engine::Object::Destroy(chunks[i]);
    } else if (frame == 60) {
      for (size_t i = 1; i < coins.size(); i += 4) coins[i]->SetActive(false);
    }
  };
  Trace fast = RunOnce(true, 160, build, change);
  Trace general = RunOnce(false, 160, build, change);
  ExpectSameRuns(fast, general, "road");
  EXPECT_GT(CountOf(general, "+sensor0/"), 10);
  EXPECT_GT(CountOf(general, "+sensor2/long"), 0);
  EXPECT_GT(CountOf(general, "+t5/t5"), 0);
  EXPECT_GT(CountOf(general, "+sensor2/sensor"), 0);
}

// Pieces thrown down off sliding chunks meet their chunk's floor in their first step: the solids
// a body may reach are found for every new body at once, however far left they start.
TEST(Shortcut, ThrownPiecesMeetTheFloorTheGeneralWayDoes) {
  std::vector<engine::Rigidbody*> pieces;  // three a chunk; the first and the last are thrown
  auto build = [&](std::ostringstream&) {
    pieces.clear();
    GameObject* level = GameObject::Create("level");
    for (int i = 0; i < 12; ++i) {
      GameObject* chunk = GameObject::Create("chunk" + std::to_string(i), &level->GetTransform());
      chunk->GetTransform().SetLocalPosition({-10.0f * static_cast<float>(i), 0, 0});
      chunk->AddComponent<Slider>()->speed = 5;
      MakeBox("floor", {5, -0.5f, 0}, {10, 1, 4}, false, &chunk->GetTransform());
      for (int k = 0; k < 3; ++k) {
        GameObject* piece =
            MakeBox("piece", {6.0f + 1.5f * k, 0.6f, 0}, {0.9f, 0.9f, 0.9f}, false, &chunk->GetTransform());
        auto* rb = piece->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        pieces.push_back(rb);
      }
    }
  };
  int resting = 0;  // thrown pieces on their floor at the end
  auto change = [&](int frame) {
    if (frame == 5)
      for (size_t i = 0; i < pieces.size(); i += 3)
        for (size_t k : {i, i + 2}) {
          pieces[k]->SetIsKinematic(false);
          // Alone, a step would take it down past the floor's top.
          pieces[k]->AddForce({0, -40, 0}, engine::ForceMode::Impulse);
        }
    if (frame != 79) return;
    for (size_t i = 0; i < pieces.size(); i += 3)
      for (size_t k : {i, i + 2}) {
        float y = pieces[k]->GetTransform().Position().y;
        resting += y > 0.3f && y < 0.6f;
      }
  };
  Trace fast = RunOnce(true, 80, build, change);
  EXPECT_EQ(resting, 24) << "every thrown piece lies on its floor";
  resting = 0;
  Trace general = RunOnce(false, 80, build, change);
  ExpectSameRuns(fast, general, "pieces");
}

// An arm that turns in place sweeps through a sensor again and again, though neither moves,
// then stops, unturned, across it: a pair of groups keeps its last overlaps only while neither
// turns towards the other. Either may come first in the table.
TEST(Shortcut, ATurningArmMeetsTheSensorItSweepsThrough) {
  for (bool hubFirst : {false, true}) {
    Transform* hub = nullptr;
    auto build = [&](std::ostringstream& calls) {
      auto makeHub = [&] {
        hub = &GameObject::Create("hub")->GetTransform();
        MakeBox("arm", {2, 0, 0}, {3, 0.2f, 0.2f}, true, hub);
        MakeBox("stub", {-1, 0, 0}, {0.2f, 0.2f, 0.2f}, true, hub);
      };
      if (hubFirst) makeHub();
      GameObject* sensor = MakeSphere("sensor", {2.5f, 0, 0}, 0.3f, true);
      sensor->AddComponent<Logger>()->out = &calls;
      if (!hubFirst) makeHub();
    };
    auto change = [&](int frame) {
      // From frame 56 (32 degrees: near the sensor, not on it) it stops across the sensor.
      hub->SetLocalEulerAngles({0, frame < 57 ? 7.0f * static_cast<float>(frame) : 0.0f, 0});
    };
    Trace fast = RunOnce(true, 120, build, change);
    Trace general = RunOnce(false, 120, build, change);
    ExpectSameRuns(fast, general, hubFirst ? "hub first" : "sensor first");
    EXPECT_GE(CountOf(general, "+sensor/arm"), 3);
  }
}
