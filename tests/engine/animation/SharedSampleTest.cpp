#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// A bouncing figure: one looping clip over three bones, as a crowd of road enemies plays it.
const char* kBounce = R"({
  "clips": {
    "Bounce": { "length": 0.8, "tracks": [
      { "path": "Body", "position": [[0, 0, 0.5, 0], [0.4, 0, 0.58, 0], [0.8, 0, 0.5, 0]] },
      { "path": "Body", "scale": [[0, 1.05, 0.95, 1.05], [0.4, 0.97, 1.04, 0.97], [0.8, 1.05, 0.95, 1.05]] },
      { "path": "ArmL", "rotation": [[0, -60, 0, -30], [0.4, -80, 0, -20], [0.8, -60, 0, -30]] },
      { "path": "Head", "rotation": [[0, 0, 0, -5], [0.4, 0, 0, 5], [0.8, 0, 0, -5]] } ] }
  },
  "layers": [ { "name": "Base", "defaultState": "Bounce", "states": [ { "name": "Bounce", "clip": "Bounce", "loop": true } ] } ]
})";

struct Figure {
  std::vector<Transform*> bones;
  Animator* animator;

  Figure(const std::shared_ptr<AnimatorController>& controller, bool withArm) {
    GameObject* root = GameObject::Create("Figure");
    Transform* body = &GameObject::Create("Body", &root->GetTransform())->GetTransform();
    bones.push_back(body);
    // Without its arm the figure binds the clip's tracks to other slots of its pose.
    if (withArm) bones.push_back(&GameObject::Create("ArmL", body)->GetTransform());
    bones.push_back(&GameObject::Create("Head", body)->GetTransform());
    animator = root->AddComponent<Animator>();
    animator->SetController(controller);
  }
  struct Pose {
    std::vector<glm::vec3> positions, scales;
    std::vector<glm::quat> rotations;
    bool operator==(const Pose&) const = default;
  };
  Pose Read() const {
    Pose p;
    for (const Transform* t : bones) {
      p.positions.push_back(t->LocalPosition());
      p.scales.push_back(t->LocalScale());
      p.rotations.push_back(t->LocalRotation());
    }
    return p;
  }
};

}  // namespace

// Each frame's pass poses every figure; posing each again alone, sampling its own clip, must
// write the same bits: in step or not, on either rig, paused, and after the keys were edited.
TEST(SharedSamples, EachFigurePosesAsItWouldAlone) {
  HeadlessHost host{{}, 1.0f / 60.0f};
  std::string error;
  std::shared_ptr<AnimatorController> controller = AnimatorController::Parse(kBounce, error);
  ASSERT_TRUE(controller) << error;
  std::vector<std::unique_ptr<Figure>> figures;
  auto add = [&](bool withArm, float speed) {
    figures.push_back(std::make_unique<Figure>(controller, withArm));
    figures.back()->animator->speed = speed;
  };
  add(true, 1), add(true, 1), add(false, 1);  // in step, one on the armless rig
  host.RunFrames(7);
  add(true, 1);  // started later: out of step with the rest
  add(true, 0);  // held at its first pose
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 20) {
      controller->clips[0].tracks[3].values[0] = EulerKeyToQuat({0, 0, -25});
      controller->clips[0].tracks[3].Prepare();
    }
    host.Step();
    for (size_t i = 0; i < figures.size(); ++i) {
      const Figure::Pose shared = figures[i]->Read();
      figures[i]->animator->Evaluate();
      EXPECT_EQ(shared, figures[i]->Read()) << "figure " << i << ", frame " << frame;
    }
  }
  // The figures really moved apart: the late one is not in the first ones' pose.
  EXPECT_NE(figures[0]->Read(), figures[3]->Read());
}

// What a pass sampled is not handed to the next one: with every figure held at the same time,
// keys edited between frames show on the next frame.
TEST(SharedSamples, ANewPassSamplesAfresh) {
  HeadlessHost host{{}, 1.0f / 60.0f};
  std::string error;
  std::shared_ptr<AnimatorController> controller = AnimatorController::Parse(kBounce, error);
  ASSERT_TRUE(controller) << error;
  Figure a(controller, true), b(controller, true);
  a.animator->speed = b.animator->speed = 0;
  host.RunFrames(2);
  AnimationTrack& body = controller->clips[0].tracks[0];
  body.values[0] = glm::vec4(0, 3, 0, 0);
  host.Step();
  for (const Figure* f : {&a, &b}) EXPECT_EQ(f->bones[0]->LocalPosition(), glm::vec3(0, 3, 0));
}
