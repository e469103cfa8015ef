/*
 * Checks the camera's projection maths, the choice of main camera, and how a CameraBrain drives
 * the real camera from virtual ones. The brain and virtual camera tests start from Rig: they add
 * virtual cameras with a priority and a position, step the host, then read the real camera's
 * transform, which the brain has moved to the resulting pose. Changes to priority, enabled state,
 * targets or noise gain therefore show only after a further step.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Members are built in the order they stand, so host must stay first: its engine has to exist
// before GameObject::Create runs for the real camera.
struct Rig {
  HeadlessHost host;
  GameObject* real = GameObject::Create("Main Camera");
  Camera* camera = real->AddComponent<Camera>();
  CameraBrain* brain = real->AddComponent<CameraBrain>();

  VirtualCamera* Add(const char* name, int priority, glm::vec3 at) {
    auto* go = GameObject::Create(name);
    go->GetTransform().SetPosition(at);
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  }
};

}  // namespace

TEST(Camera, ViewLooksDownForwardAndScreenPointsRoundTrip) {
  HeadlessHost host;
  auto* go = GameObject::Create("cam");
  auto* cam = go->AddComponent<Camera>();
  go->GetTransform().SetPosition({1, 2, -10});
  go->GetTransform().SetEulerAngles({0, 30, 0});

  glm::vec3 ahead = go->GetTransform().TransformPoint({0, 0, 5});
  glm::vec4 eye = cam->ViewMatrix() * glm::vec4(ahead, 1);
  ExpectNear(glm::vec3(eye), {0, 0, -5});  // GL eye space looks down -Z

  glm::vec3 vp = cam->WorldToViewportPoint(ahead);
  ExpectNear(vp, {0.5f, 0.5f, 5});
  // Both projections must round-trip. Screen z holds the distance in front of the camera, 8 here,
  // and ScreenToWorldPoint needs it to find the way back.
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    glm::vec3 world = go->GetTransform().TransformPoint({1.5f, -0.7f, 8});
    glm::vec3 screen = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, 8, 1e-3f);
    ExpectNear(cam->ScreenToWorldPoint(screen), world);
  }
  // Right of the camera lands right of the screen centre, up lands above it.
  cam->orthographic = false;
  glm::vec3 s = cam->WorldToScreenPoint(go->GetTransform().TransformPoint({1, 1, 5}));
  EXPECT_GT(s.x, Screen::Width() / 2.0f);
  EXPECT_GT(s.y, Screen::Height() / 2.0f);
}

TEST(Camera, MainPrefersTaggedCamera) {
  HeadlessHost host;
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* ui = GameObject::Create("ui")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), ui);
  auto* tagged = GameObject::Create("main");
  tagged->SetTag(Camera::kMainCameraTag);
  auto* mainCam = tagged->AddComponent<Camera>();
  mainCam->depth = -1;
  EXPECT_EQ(Camera::Main(), mainCam);
  auto all = Camera::AllCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], mainCam);
  tagged->SetActive(false);
  EXPECT_EQ(Camera::Main(), ui);
}

TEST(CameraBrain, TakesHighestPriorityLiveCamera) {
  Rig rig;
  // A cut puts the real camera on the new pose in one step, so positions can be compared without
  // waiting for a blend.
  rig.brain->blendStyle = CameraBlendStyle::Cut;
  auto* run = rig.Add("run", 10, {0, 5, -10});
  auto* end = rig.Add("end", 20, {3, 3, 3});
  end->GetGameObject().SetActive(false);
  rig.host.Step();
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), run);
  ExpectNear(rig.real->GetTransform().Position(), {0, 5, -10});

  end->GetGameObject().SetActive(true);
  rig.host.Step();
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), end);
  ExpectNear(rig.real->GetTransform().Position(), {3, 3, 3});

  // Equal priority: the one enabled last wins; a disabled one never does.
  auto* late = rig.Add("late", 20, {7, 0, 0});
  rig.host.Step();
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), late);
  late->SetEnabled(false);
  // With late disabled and end below 10, run is the highest still live.
  end->priority = 5;
  rig.host.Step();
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), run);
}

TEST(CameraBrain, BlendsFromCurrentPoseOverBlendTime) {
  Rig rig;
  rig.brain->blendStyle = CameraBlendStyle::Linear;
  rig.brain->blendTime = 1.0f;
  rig.host.SetFrameDelta(0.25f);
  rig.Add("a", 10, {0, 0, 0});
  // Lets the first camera take over, so that the second has a pose to blend from.
  rig.host.Step();
  auto* b = rig.Add("b", 20, {8, 0, 0});
  rig.host.Step();  // switch frame: still at the start
  EXPECT_TRUE(rig.brain->IsBlending());
  ExpectNear(rig.real->GetTransform().Position(), {0, 0, 0});
  // Two frames of 0.25 s are half the 1 s blend, so x is 8 * 0.5 = 4; two more complete it.
  rig.host.RunFrames(2);
  ExpectNear(rig.real->GetTransform().Position(), {4, 0, 0});
  rig.host.RunFrames(2);
  EXPECT_FALSE(rig.brain->IsBlending());
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), b);
  ExpectNear(rig.real->GetTransform().Position(), {8, 0, 0});
}

TEST(VirtualCamera, FollowsWithOffsetAndLooksAtTarget) {
  Rig rig;
  auto* hero = GameObject::Create("hero");
  auto* v = rig.Add("end", 10, {0, 0, 0});
  v->followOffset = {0, 2, -4};
  v->followDamping = {0.5f, 0.5f, 0.5f};
  v->Follow(&hero->GetTransform());
  v->LookAt(&hero->GetTransform());
  rig.host.Step();  // the first frame lands on the target, no damping
  ExpectNear(rig.real->GetTransform().Position(), {0, 2, -4});
  // From the camera at (0, 2, -4) to the hero at the origin. The offset moves along with the hero,
  // so the same direction holds after the move.
  glm::vec3 toHero = glm::normalize(glm::vec3(0, -2, 4));
  ExpectNear(rig.real->GetTransform().Forward(), toHero);

  hero->GetTransform().SetPosition({10, 0, 0});
  rig.host.Step();
  float x = rig.real->GetTransform().Position().x;
  EXPECT_GT(x, 0.5f);  // damped: on its way, not there
  EXPECT_LT(x, 9.5f);
  // Sixty frames let the damping settle to within 0.01 of hero plus offset, (10, 2, -4).
  rig.host.RunFrames(60);
  ExpectNear(rig.real->GetTransform().Position(), {10, 2, -4}, 0.01f);
  ExpectNear(rig.real->GetTransform().Forward(), toHero, 0.01f);
}

TEST(VirtualCamera, NoiseShakesOnlyWhileGainIsRaised) {
  Rig rig;
  auto* v = rig.Add("run", 10, {0, 5, -10});
  auto* noise = v->GetGameObject().AddComponent<CameraNoise>();
  noise->amplitudeGain = 0;
  rig.host.RunFrames(5);
  ExpectNear(rig.real->GetTransform().Position(), {0, 5, -10}, 1e-6f);

  noise->amplitudeGain = 3;
  float moved = 0;
  for (int i = 0; i < 30; ++i) {
    rig.host.Step();
    // Keeps the largest offset of 30 frames, as a single frame may catch the noise near zero.
    moved = std::max(moved, glm::length(rig.real->GetTransform().Position() - glm::vec3(0, 5, -10)));
  }
  EXPECT_GT(moved, 0.05f);
  // The bound is the gain of 3 times the length of the amplitude vector, plus room for rounding.
  EXPECT_LT(moved, 3 * glm::length(noise->positionAmplitude) + 1e-3f);
  ExpectNear(v->GetTransform().Position(), {0, 5, -10}, 1e-6f);  // the rig itself stays put

  // One step without gain must bring the pose back: the noise is an offset on each frame's pose
  // and must not add up.
  noise->amplitudeGain = 0;
  rig.host.Step();
  ExpectNear(rig.real->GetTransform().Position(), {0, 5, -10}, 1e-6f);
}
