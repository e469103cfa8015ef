#include <gtest/gtest.h>

#include <functional>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// A figure that runs, gets hit and runs again at its exit time, with a fade: enough for the
// times, transitions and blends of a hidden stretch to matter.
const char* kFigure = R"({
  "triggers": ["Run", "Hit"],
  "clips": {
    "Idle": { "length": 1, "tracks": [ { "path": "Body", "position": [[0, 0, 1, 0], [1, 0, 1.2, 0]] } ] },
    "Run":  { "length": 0.7, "tracks": [
      { "path": "Body", "position": [[0, 0, 1, 0], [0.35, 0, 2, 0.5], [0.7, 0, 1, 0]] },
      { "path": "Body/Arm", "rotation": [[0, 0, 0, 0], [0.35, 70, 10, 0], [0.7, 0, 0, 0]] } ] },
    "Hurt": { "length": 0.4, "tracks": [ { "path": "Body/Arm", "scale": [[0, 1, 1, 1], [0.4, 1.5, 1, 1]] } ] }
  },
  "layers": [
    { "name": "Base", "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "Idle", "loop": true },
                  { "name": "Run", "clip": "Run", "loop": true },
                  { "name": "Hurt", "clip": "Hurt" } ],
      "transitions": [ { "from": "Any", "to": "Run", "trigger": "Run", "duration": 0.25 },
                       { "from": "Run", "to": "Hurt", "trigger": "Hit", "duration": 0.1 },
                       { "from": "Hurt", "to": "Run", "exitTime": 1, "duration": 0.2 } ] }
  ]
})";

struct Figure {
  GameObject* root;
  Transform* body;
  Transform* arm;
  Animator* animator;

  explicit Figure(const std::shared_ptr<AnimatorController>& controller, glm::vec3 at) {
    root = GameObject::Create("Figure");
    root->GetTransform().SetPosition(at);
    body = &GameObject::Create("Body", &root->GetTransform())->GetTransform();
    arm = &GameObject::Create("Arm", body)->GetTransform();
    arm->SetLocalPosition({0.6f, 0.4f, 0});
    body->GetGameObject().AddComponent<MeshRenderer>();
    arm->GetGameObject().AddComponent<MeshRenderer>();
    animator = root->AddComponent<Animator>();
    animator->SetController(controller);
  }
  void MoveTo(glm::vec3 at) { root->GetTransform().SetPosition(at); }
};

std::shared_ptr<AnimatorController> Controller() {
  std::string error;
  auto c = AnimatorController::Parse(kFigure, error);
  EXPECT_TRUE(c) << error;
  return c;
}

Camera* MainCamera() {
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag(Camera::kMainCameraTag);
  auto* camera = go->AddComponent<Camera>();
  camera->farClipPlane = 100;
  return camera;  // at the origin, looking down +Z
}

// The same pose, bit for bit: what the figure shows, not roughly.
void ExpectSamePose(const Figure& a, const Figure& b, const char* when) {
  for (auto [x, y] : {std::pair{a.body, b.body}, std::pair{a.arm, b.arm}}) {
    EXPECT_EQ(x->LocalPosition(), y->LocalPosition()) << when << ": " << x->GetGameObject().GetName();
    EXPECT_EQ(x->LocalRotation(), y->LocalRotation()) << when << ": " << x->GetGameObject().GetName();
    EXPECT_EQ(x->LocalScale(), y->LocalScale()) << when << ": " << x->GetGameObject().GetName();
  }
  EXPECT_EQ(a.animator->GetCurrentStateName(0), b.animator->GetCurrentStateName(0)) << when;
  EXPECT_EQ(a.animator->GetCurrentNormalizedTime(0), b.animator->GetCurrentNormalizedTime(0)) << when;
}

// Runs a callback in LateUpdate: after the animators, before the camera and the drawing.
class LateHook : public Behaviour {
 public:
  std::function<void()> late;

 protected:
  void LateUpdate() override {
    if (late) late();
  }
};

}  // namespace

TEST(AnimatorCulling, AHiddenStretchEndsInThePoseOfAnAlwaysEvaluatedTwin) {
  HeadlessHost host{{}, 1.0f / 60.0f};
  MainCamera();
  auto controller = Controller();
  const glm::vec3 inView{0, 0, 10}, behind{0, 0, -20};
  Figure always(controller, inView), culled(controller, inView);
  always.animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;
  AnimationSystem& system = host.GetEngine().System<AnimationSystem>();
  for (Figure* f : {&always, &culled}) f->animator->SetTrigger("Run");
  host.RunFrames(10);
  ExpectSamePose(always, culled, "in view");
  EXPECT_EQ(system.CulledAnimators(), 0);

  // Out of sight through a fade, a hit and the exit back to Run.
  for (Figure* f : {&always, &culled}) f->MoveTo(behind);
  host.RunFrames(7);
  EXPECT_EQ(system.CulledAnimators(), 1);
  EXPECT_TRUE(culled.animator->PoseStale());
  for (Figure* f : {&always, &culled}) f->animator->SetTrigger("Hit");
  host.RunFrames(40);
  EXPECT_EQ(culled.animator->GetCurrentStateName(0), "Run") << "transitions went on while hidden";
  EXPECT_NE(always.body->LocalPosition(), culled.body->LocalPosition()) << "the hidden pose was not written";

  for (Figure* f : {&always, &culled}) f->MoveTo(inView);
  host.Step();
  EXPECT_EQ(system.CulledAnimators(), 0);
  ExpectSamePose(always, culled, "the first frame seen again");
  host.RunFrames(13);
  ExpectSamePose(always, culled, "later");
}

TEST(AnimatorCulling, WhatComesIntoViewAfterTheAnimatorsIsPosedBeforeTheFrameIsDrawn) {
  HeadlessHost host;
  Camera* camera = MainCamera();
  camera->GetTransform().SetLocalEulerAngles({0, 180, 0});  // looking away
  auto controller = Controller();
  Figure always(controller, {0, 0, 10}), culled(controller, {0, 0, 10});
  always.animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;
  for (Figure* f : {&always, &culled}) f->animator->SetTrigger("Run");
  host.RunFrames(9);
  EXPECT_TRUE(culled.animator->PoseStale());

  // The camera turns in LateUpdate, as a rig's cut would, after the animators ran.
  auto* hook = camera->GetGameObject().AddComponent<LateHook>();
  hook->late = [camera] { camera->GetTransform().SetLocalEulerAngles({0, 0, 0}); };
  host.Step();
  EXPECT_FALSE(culled.animator->PoseStale());
  ExpectSamePose(always, culled, "turned to");
}

TEST(AnimatorCulling, OnlyMeshOnlyAnimatorsInACameraedSceneSkipTheirPose) {
  struct Case {
    const char* name;
    std::function<void(Figure&)> setUp;
    bool camera;
    bool culled;
  };
  const Case cases[] = {
      {"meshes only", [](Figure&) {}, true, true},
      {"a collider below", [](Figure& f) { f.arm->GetGameObject().AddComponent<BoxCollider>(); }, true, false},
      {"no mesh below",
       [](Figure& f) {
         f.body->GetGameObject().GetComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::None);
         f.arm->GetGameObject().GetComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::None);
       },
       true, false},
      {"always animate", [](Figure& f) { f.animator->cullingMode = AnimatorCullingMode::AlwaysAnimate; }, true, false},
      {"no camera", [](Figure&) {}, false, false},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    if (c.camera) MainCamera();
    Figure f(Controller(), {0, 0, -20});
    c.setUp(f);
    host.RunFrames(2);
    EXPECT_EQ(f.animator->PoseStale(), c.culled) << c.name;
  }
}

TEST(AnimatorCulling, SwitchedOffEveryPoseIsWritten) {
  HeadlessHost host;
  MainCamera();
  Figure f(Controller(), {0, 0, -20});
  AnimationSystem& system = host.GetEngine().System<AnimationSystem>();
  system.SetCulling(false);
  f.animator->SetTrigger("Run");
  host.RunFrames(12);
  EXPECT_FALSE(f.animator->PoseStale());
  EXPECT_GT(f.body->LocalPosition().y, 1.01f);
}

// Sight is decided against the game's own shape, so the same run sees the same figures in any
// window: one near the inside of the 9:16 view's edge is seen, one a little past it is not.
TEST(AnimatorCulling, SightDoesNotDependOnTheWindow) {
  const struct {
    int width, height;
  } windows[] = {{540, 960}, {1920, 1080}, {400, 1000}, {2000, 900}};
  for (const auto& w : windows) {
    EngineConfig config;
    config.maxAspect = 9.0f / 16.0f;
    HeadlessHost host(config);
    Screen::SetSize(w.width, w.height);
    MainCamera();
    // At 40 m ahead the 9:16 view reaches tan(30°) × 40 × 9/16 ≈ 13 m to each side; a figure's
    // meshes reach about 4 m from its origin in its widest pose.
    Figure inside(Controller(), {12, 0, 40}), outside(Controller(), {19, 0, 40});
    host.RunFrames(2);
    EXPECT_FALSE(inside.animator->PoseStale()) << w.width << "x" << w.height;
    EXPECT_TRUE(outside.animator->PoseStale()) << w.width << "x" << w.height;
  }
}

// A figure deep in a tree is seen where it really is: through a turned parent under a moved
// grandparent, as an enemy sits on a chunk of the sliding road.
TEST(AnimatorCulling, AFigureDeepInATurnedTreeIsSeenWhereItIs) {
  HeadlessHost host;
  MainCamera();
  GameObject* chunk = GameObject::Create("Chunk");
  GameObject* enemy = GameObject::Create("Enemy", &chunk->GetTransform());
  enemy->GetTransform().SetLocalPosition({0, 0, 40});
  enemy->GetTransform().SetLocalEulerAngles({0, -90, 0});  // its +x is the world's +z
  Figure f(Controller(), {});
  f.root->GetTransform().SetParent(&enemy->GetTransform(), false);
  f.root->GetTransform().SetLocalPosition({20, 0, 0});
  for (auto [chunkZ, seen] : {std::pair{-50.0f, true}, std::pair{-100.0f, false}}) {
    // At -50 the figure stands 10 m ahead; taken as unturned it would be 10 m behind.
    chunk->GetTransform().SetPosition({0, 0, chunkZ});
    host.RunFrames(2);
    EXPECT_EQ(f.animator->PoseStale(), !seen) << "chunk at z = " << chunkZ;
  }
}

// What the figure's sphere stands on is worked out again when it moves: the enemy stepping
// aside on its chunk, the figure stepping back onto it, the enemy taken to a chunk far away.
TEST(AnimatorCulling, AMoveBelowTheChunkIsSeen) {
  HeadlessHost host;
  MainCamera();
  GameObject* chunk = GameObject::Create("Chunk");
  chunk->GetTransform().SetPosition({0, 0, 30});
  GameObject* far = GameObject::Create("FarChunk");
  far->GetTransform().SetPosition({0, 0, 300});
  GameObject* enemy = GameObject::Create("Enemy", &chunk->GetTransform());
  Figure f(Controller(), {});
  f.root->GetTransform().SetParent(&enemy->GetTransform(), false);
  const struct {
    const char* move;
    std::function<void()> apply;
    bool seen;
  } steps[] = {
      {"on its chunk", [] {}, true},
      {"the enemy steps aside", [&] { enemy->GetTransform().SetLocalPosition({60, 0, 0}); }, false},
      {"the figure steps back", [&] { f.root->GetTransform().SetLocalPosition({-60, 0, 0}); }, true},
      {"the enemy shrinks", [&] { enemy->GetTransform().SetLocalScale(glm::vec3(0.01f)); }, false},
      {"the enemy grows back", [&] { enemy->GetTransform().SetLocalScale(glm::vec3(1)); }, true},
      {"to a chunk out of sight", [&] { enemy->GetTransform().SetParent(&far->GetTransform(), false); }, false},
  };
  for (const auto& step : steps) {
    step.apply();
    host.RunFrames(2);
    EXPECT_EQ(f.animator->PoseStale(), !step.seen) << step.move;
  }
}

// The four-at-a-time plane test says what the plain one plane at a time says, for spheres in
// front of, behind, beside, astride and exactly touching planes of a turned view.
TEST(AnimatorCulling, TheSightTestAgreesWithThePlainOne) {
  HeadlessHost host;
  Figure f(Controller(), {});
  glm::vec3 c;
  float r;
  SightPlanes view;
  const glm::vec3 normals[6] = {glm::normalize(glm::vec3(0.1f, 0, 1)), glm::normalize(glm::vec3(0, -0.2f, -1)),
                                glm::normalize(glm::vec3(1, 0, 0.6f)), glm::normalize(glm::vec3(-1, 0, 0.6f)),
                                glm::normalize(glm::vec3(0, 1, 0.9f)), glm::normalize(glm::vec3(0, -1, 0.9f))};
  const float offsets[6] = {-0.3f, 80, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i)
    view.x[i] = normals[i].x, view.y[i] = normals[i].y, view.z[i] = normals[i].z, view.w[i] = offsets[i];
  auto plain = [&](glm::vec3 at, float reach) {
    for (int i = 0; i < SightPlanes::kPlanes; ++i)
      if (view.x[i] * at.x + view.y[i] * at.y + view.z[i] * at.z + view.w[i] < -reach) return false;
    return true;
  };
  int seen = 0, unseen = 0;
  for (float x : {-60.0f, -14.0f, -3.0f, 0.0f, 2.5f, 30.0f})
    for (float y : {-40.0f, 0.0f, 6.0f, 40.0f})
      for (float z : {-10.0f, -1.0f, 0.0f, 0.3f, 5.0f, 20.0f, 79.0f, 90.0f}) {
        f.MoveTo({x, y, z});
        ASSERT_TRUE(f.animator->CullingSphere(c, r));
        const bool expected = plain(c, r);
        EXPECT_EQ(f.animator->InSight(view), expected) << x << ", " << y << ", " << z;
        (expected ? seen : unseen)++;
      }
  EXPECT_GT(seen, 5);
  EXPECT_GT(unseen, 5);

  // A sphere whose edge lies exactly on a plane is seen, as the plain test says.
  f.MoveTo({0, 0, 10});
  ASSERT_TRUE(f.animator->CullingSphere(c, r));
  ASSERT_EQ(c.x, 0.0f);
  view.x[0] = 1, view.y[0] = 0, view.z[0] = 0, view.w[0] = -r;
  EXPECT_TRUE(plain(c, r));
  EXPECT_TRUE(f.animator->InSight(view));
}
