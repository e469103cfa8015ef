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

namespace {

// Idle leaves the arm alone (it goes back to rest); Wave turns it; the fade between them blends.
// The upper layer sits at weight 0 with a clip that would show if it were mixed in. `%s` is
// where the twin below adds a second layer at full weight that samples nothing: the same pose,
// only ever through the general blend.
const char* kWave = R"({
  "triggers": ["Wave", "Idle"],
  "clips": {
    "Idle": { "length": 1, "tracks": [ { "path": "Body", "position": [[0, 0, 1, 0], [0.5, 0, 1.3, 0], [1, 0, 1, 0]] } ] },
    "Wave": { "length": 0.6, "tracks": [
      { "path": "Body", "position": [[0, 0, 1, 0], [0.6, 0, 0.7, 0.2]] },
      { "path": "Body/ArmL", "rotation": [[0, 0, 0, 0], [0.3, -70, 10, 0], [0.6, 0, 0, 0]] } ] },
    "Shrug": { "length": 1, "tracks": [ { "path": "Body/ArmL", "scale": [[0, 2, 2, 2], [1, 3, 3, 3]] } ] }
  },
  "layers": [
    { "name": "Base", "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "Idle", "loop": true }, { "name": "Wave", "clip": "Wave", "loop": true } ],
      "transitions": [ { "from": "Any", "to": "Wave", "trigger": "Wave", "duration": 0.2 },
                       { "from": "Any", "to": "Idle", "trigger": "Idle" } ] },
    { "name": "Upper", "weight": 0, "defaultState": "Shrug", "states": [ { "name": "Shrug", "clip": "Shrug", "loop": true } ] }%s
  ]
})";

std::shared_ptr<AnimatorController> WaveController(bool withStillLayer) {
  std::string text(kWave);
  text.replace(text.find("%s"), 2,
               withStillLayer ? R"(, { "name": "Still", "weight": 1, "defaultState": "Hold", "states": [ { "name": "Hold" } ] })" : "");
  std::string error;
  auto c = AnimatorController::Parse(text, error);
  EXPECT_TRUE(c) << error;
  return c;
}

}  // namespace

// A figure whose pose one state sets alone is written straight from its clip; its twin goes
// through the general blend every frame. Both show the same bits through Idle, a fade into
// Wave, Wave, and the cut back.
TEST(SoleState, WritesWhatTheBlendWouldWrite) {
  HeadlessHost host{{}, 1.0f / 60.0f};
  Figure sole(WaveController(false), true), blended(WaveController(true), true);
  const struct {
    int frame;
    const char* trigger;
  } cues[] = {{10, "Wave"}, {45, "Idle"}};
  for (int frame = 0; frame < 70; ++frame) {
    for (const auto& cue : cues)
      if (cue.frame == frame)
        for (Figure* f : {&sole, &blended}) f->animator->SetTrigger(cue.trigger);
    host.Step();
    EXPECT_EQ(sole.Read(), blended.Read()) << "frame " << frame;
  }
  EXPECT_EQ(sole.bones[1]->LocalScale(), glm::vec3(1)) << "the weightless layer stayed out";
}
