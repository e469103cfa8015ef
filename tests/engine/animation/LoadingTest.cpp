// The animation, camera and audio components and assets as scene and prefab files use them.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {
// Reads assets from the fixture folder and puts the data folder under GoogleTest's temporary
// directory, which keeps it out of the source tree.
EngineConfig Config() {
  EngineConfig c;
  c.assetsDir = RUNNER_TEST_FIXTURES "/animation";
  c.dataDir = testing::TempDir() + "/animation-tests-data";
  return c;
}
}  // namespace

TEST(Loading, PrefabFieldsReachTheComponents) {
  HeadlessHost host(Config(), 0.25f);
  GameObject* tiny = host.GetEngine().System<AssetLoader>().InstantiateNow("Heroes/Tiny.prefab");
  ASSERT_TRUE(tiny);
  auto* animator = tiny->GetComponent<Animator>();
  ASSERT_TRUE(animator && animator->Controller());
  EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Rest");
  animator->SetTrigger("Go");
  // 3 x 0.25 s = 0.75 s, enough for the trigger to be taken and Wave to advance. The audio and
  // camera checks further down rely on these frames too.
  host.RunFrames(3);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Wave");
  EXPECT_NEAR(tiny->GetTransform().Find("Arm")->LocalEulerAngles().x, 315.0f, 0.5f);  // -45 degrees, halfway

  auto* ps = tiny->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->blendMode, ParticleBlendMode::Additive);
  EXPECT_EQ(ps->SortingOrder(), 3);
  EXPECT_NEAR(ps->startColor.g, 0.8f, 0.01f);

  auto* src = tiny->GetComponent<AudioSource>();
  ASSERT_TRUE(src && src->Clip());
  EXPECT_NEAR(src->Clip()->Length(), 0.25, 1e-6);
  EXPECT_EQ(src->Clip()->Name(), "Step");
  // The frames above last 0.75 s, three times the clip's 0.25 s, so a source that did not loop
  // would have ended by now.
  EXPECT_TRUE(src->IsPlaying()) << "plays on awake, looping";

  auto* rig = tiny->GetTransform().Find("Rig")->GetGameObject().GetComponent<VirtualCamera>();
  ASSERT_TRUE(rig);
  // The reference stored in the prefab has to resolve to the root of this very instance.
  EXPECT_EQ(rig->follow.Get(), &tiny->GetTransform());
  auto* eye = tiny->GetTransform().Find("Eye")->GetGameObject().GetComponent<Camera>();
  ASSERT_TRUE(eye);
  EXPECT_EQ(eye->clearFlags, CameraClearFlags::Nothing);
  EXPECT_TRUE(eye->DrawsLayer(2));
  EXPECT_FALSE(eye->DrawsLayer(1));
  EXPECT_NEAR(eye->GetTransform().Position().y, 3.0f, 1e-3f) << "the brain placed the camera";
}

TEST(Loading, BrokenControllerFailsNamingTheField) {
  HeadlessHost host(Config());
  // Opened after the host is built, so messages from its startup are not captured.
  LogCapture log;
  auto c = host.GetEngine().System<AssetLoader>().LoadNow<AnimatorController>("Heroes/Broken.controller.json");
  EXPECT_FALSE(c);
  // The emptiness check is needed because indexing an empty record list is undefined; the first
  // record is printed only to explain a failure.
  EXPECT_TRUE(log.Contains("Heroes/Broken.controller.json")) << (log.Records().empty() ? "" : log.Records()[0].message);
  EXPECT_TRUE(log.Contains("layers[0].states[0].clip")) << (log.Records().empty() ? "" : log.Records()[0].message);
}
