/*
 * Checks that a controller parsed from JSON drives an Animator the way its states, triggers and
 * clips say. The Animator tests build a Hero, a root with Body and ArmR below it, on a host that
 * advances 0.1 s per frame. A typical test picks a state with Play or SetTrigger, steps the host
 * so that time passes and the pose is written, then reads back state names, normalized times or
 * the child transforms. The parser tests need no host: they hand text to AnimatorController::Parse
 * and look at the error string or the resulting layers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// A small hero: Idle and Run on the base layer, Punch on an upper-body layer. Run swings the
// arm to +40 degrees of pitch at 0.5 s; Punch pushes it forward along z.
const char* kHero = R"({
  "triggers": ["Run", "Idle", "Hit"],
  "clips": {
    "Idle": { "length": 1, "tracks": [ { "path": "Body", "position": [[0, 0, 1, 0], [1, 0, 1, 0]] } ] },
    "Run":  { "length": 1, "tracks": [
      { "path": "Body", "position": [[0, 0, 1, 0], [0.5, 0, 2, 0], [1, 0, 1, 0]] },
      { "path": "Body/ArmR", "rotation": [[0, 0, 0, 0], [0.5, 40, 0, 0], [1, 0, 0, 0]] } ] },
    "Punch": { "length": 0.5, "tracks": [ { "path": "ArmR", "position": [[0, 0, 0, 0], [0.5, 0, 0, 2]] } ] },
    "Fall": { "length": 1, "tracks": [ { "path": "Body", "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]] } ] }
  },
  "layers": [
    { "name": "Base", "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "Idle", "loop": true },
                  { "name": "Run", "clip": "Run", "loop": true },
                  { "name": "Fall", "clip": "Fall" },
                  { "name": "Hurt", "length": 0.5 } ],
      "transitions": [ { "from": "Any", "to": "Run", "trigger": "Run" },
                       { "from": "Any", "to": "Idle", "trigger": "Idle", "duration": 0.5 },
                       { "from": "Run", "to": "Hurt", "trigger": "Hit" },
                       { "from": "Hurt", "to": "Run", "exitTime": 1 } ] },
    { "name": "Upper", "weight": 0,
      "states": [ { "name": "Empty" }, { "name": "Punch", "clip": "Punch" } ] }
  ]
})";

// Members are initialized in the order they are declared, so the host exists before
// GameObject::Create runs for root; keep it first.
struct Hero {
  HeadlessHost host{{}, 0.1f};
  GameObject* root = GameObject::Create("Hero");
  Transform* body;
  Transform* arm;
  Animator* animator;

  Hero() {
    body = &GameObject::Create("Body", &root->GetTransform())->GetTransform();
    // ArmR sits under Body, yet Punch names it as plain ArmR while Run uses Body/ArmR. Both paths
    // have to reach this one transform.
    arm = &GameObject::Create("ArmR", body)->GetTransform();
    // Set before the Animator is added, so y = 1 belongs to the rest pose that disabling the
    // Animator must bring back.
    body->SetLocalPosition({0, 1, 0});
    std::string error;
    auto controller = AnimatorController::Parse(kHero, error);
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a parse failure is recorded here and construction goes on.
    EXPECT_TRUE(controller) << error;
    animator = root->AddComponent<Animator>();
    animator->SetController(controller);
  }
  float ArmPitch() const { return arm->LocalEulerAngles().x; }
};

// A file that cannot be opened gives an empty string and no error, so a wrong path first shows up
// when the caller checks the parse result.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(AnimatorController, RejectsBadFilesNamingTheField) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Indices in the expected paths count from 0, and a duplicate name is reported at the second of
  // the pair, states[1]. The state without a name also uses an undefined clip, and its case still
  // expects the missing name in the message.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"layers": []})", "layers: a controller needs at least one layer"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})", "layers[0].states[0].clip: no clip named \"Nope\""},
      {R"({"layers": [{"states": [{"clip": "A"}]}]})", "layers[0].states[0].name: missing"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "layers[0].states[1].name: a second state"},
      {R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})", "layers[0].defaultState: no state named \"B\""},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "trigger": "T"}]}]})",
       "layers[0].transitions[0].trigger: no trigger named \"T\""},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "exitTime": 1}]}]})",
       "layers[0].transitions[0].trigger: a transition from any state needs a trigger"},
      {R"({"layers": [{"states": [{"name": "A", "length": "long"}]}]})", "layers[0].states[0].length: expected a number"},
      {R"({"clips": {"C": {"tracks": [{"path": "X", "position": [[0, 1, 2]]}]}}, "layers": [{"states": [{"name": "A"}]}]})",
       "clips.C.tracks[0].position[0]: expected [time, x, y, z]"},
      {R"({"clips": {"C": {"tracks": [{"path": "X", "scale": [[1, 1, 1, 1], [0, 1, 1, 1]]}]}}, "layers": [{"states": [{"name": "A"}]}]})",
       "clips.C.tracks[0].scale[1]: key times must not go backwards"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::Parse(c.json, error), nullptr) << c.json;
    // A substring search, so the message may say more than the fragment, such as whatever follows
    // "a second state".
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

TEST(AnimatorController, ShippedHeroControllerHasTheGameStates) {
  std::string error;
  auto c = AnimatorController::Parse(ReadFile(RUNNER_SOURCE_DIR "/assets/Heroes/HeroAnimator.controller.json"), error);
  ASSERT_TRUE(c) << error;
  // Ends the test when a layer is missing, because layers[1] below would index past the end.
  ASSERT_GE(c->layers.size(), 2u);
  for (const char* s : {"Idle", "Run", "Dash", "Death"}) EXPECT_GE(c->layers[0].FindState(s), 0) << s;
  EXPECT_GE(c->layers[1].FindState("Punch"), 0);
  for (const char* t : {"Run", "Dash", "Idle", "Death"}) EXPECT_GE(c->FindTrigger(t), 0) << t;
}

TEST(Animator, TriggersDriveTransitionsAndAreConsumed) {
  Hero h;
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Idle");
  EXPECT_EQ(h.animator->GetCurrentStateName(1), "Empty");
  h.animator->SetTrigger("Run");
  h.host.Step();
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Run");
  EXPECT_FALSE(h.animator->IsTriggerSet("Run"));

  // A trigger no transition can use yet stays set until one can.
  h.animator->Play("Idle", 0, 0);
  h.animator->SetTrigger("Hit");
  h.host.Step();
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Idle");
  EXPECT_TRUE(h.animator->IsTriggerSet("Hit"));
  // Run opens the way for the waiting Hit: Any to Run, then Run to Hurt. Two frames leave room for
  // one transition in each.
  h.animator->SetTrigger("Run");
  h.host.Step();
  h.host.Step();
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Hurt");
  // Hurt (0.5 s, no clip) goes back to Run at its exit time.
  h.host.RunFrames(5);
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Run");
}

TEST(Animator, ClipsMoveNamedChildrenAndRestWhenNotAnimated) {
  Hero h;
  h.animator->Play("Run", 0, 0);
  h.host.RunFrames(5);  // 0.5 s: the top of the stride
  EXPECT_NEAR(h.body->LocalPosition().y, 2.0f, 1e-3f);
  EXPECT_NEAR(h.ArmPitch(), 40.0f, 0.1f);
  h.animator->Play("Idle", 0, 0);
  // Idle has y = 1 at both of its keys, so the check below holds wherever in the clip this frame
  // lands.
  h.host.Step();
  EXPECT_NEAR(h.body->LocalPosition().y, 1.0f, 1e-3f);
  EXPECT_NEAR(h.ArmPitch(), 0.0f, 0.1f);  // Idle does not animate the arm: back to rest
}

TEST(Animator, UpperLayerOverridesByWeight) {
  Hero h;
  h.animator->Play("Punch", 1, 0);
  h.host.RunFrames(6);  // Punch (0.5 s) has ended, holding its last key
  EXPECT_NEAR(h.arm->LocalPosition().z, 0.0f, 1e-4f) << "weight 0 shows nothing";
  EXPECT_EQ(h.animator->GetCurrentStateName(1), "Punch");
  // Six frames of 0.1 s over a 0.5 s clip give 1.2. The layer's clock runs even while its weight
  // is 0.
  EXPECT_GT(h.animator->GetCurrentNormalizedTime(1), 1.0f);

  h.animator->SetLayerWeight(1, 0.5f);
  h.host.Step();
  // Half weight over a base layer that leaves the arm at z = 0: 0.5 x 2 = 1. Full weight below
  // gives the whole 2.
  EXPECT_NEAR(h.arm->LocalPosition().z, 1.0f, 1e-4f);
  h.animator->SetLayerWeight(1, 1.0f);
  h.host.Step();
  EXPECT_NEAR(h.arm->LocalPosition().z, 2.0f, 1e-4f);
  // The JSON gives Base no weight, so this pins the default of 1.
  EXPECT_FLOAT_EQ(h.animator->GetLayerWeight(0), 1.0f);
}

TEST(Animator, UnscaledModeRunsWhileTimeIsStopped) {
  for (AnimatorUpdateMode mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime}) {
    Hero h;
    h.animator->updateMode = mode;
    h.animator->Play("Run", 0, 0);
    Time::SetTimeScale(0);
    h.host.RunFrames(3);
    // Scaled time adds nothing at time scale 0. Unscaled time adds 3 x 0.1 s to a 1 s clip, which
    // is 0.3.
    float expected = mode == AnimatorUpdateMode::UnscaledTime ? 0.3f : 0.0f;
    EXPECT_NEAR(h.animator->GetCurrentNormalizedTime(0), expected, 1e-4f);
    // Triggers work even when no time passes. This transition has a 0.5 s fade, but its target
    // counts as the current state from the start of the fade, so one frame is enough in both
    // modes.
    h.animator->SetTrigger("Idle");
    h.host.Step();
    EXPECT_EQ(h.animator->GetCurrentStateName(0), "Idle");
  }
}

TEST(Animator, PlayKeepsOrRestartsAndCrossFadeBlends) {
  Hero h;
  h.animator->Play("Run", 0, 0.25f);
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Run");
  EXPECT_FLOAT_EQ(h.animator->GetCurrentNormalizedTime(0), 0.25f);
  h.host.Step();
  h.animator->Play("Run");  // already current: keeps its time
  // The 0.25 start plus one 0.1 s frame of a 1 s clip; a restart would read 0.
  EXPECT_NEAR(h.animator->GetCurrentNormalizedTime(0), 0.35f, 1e-4f);
  h.animator->Play("Fall", 0, 0);
  // 1.2 s of a 1 s clip without loop: the time goes on to 1.2 while the pose holds the last key,
  // 90 degrees.
  h.host.RunFrames(12);
  EXPECT_GT(h.animator->GetCurrentNormalizedTime(0), 1.0f) << "a one-shot state runs past 1";
  EXPECT_NEAR(h.body->LocalEulerAngles().x, 90.0f, 0.1f);

  // Idle is reached through a 0.5 s fade: halfway there after 0.2 s plus the switch frame.
  h.animator->Play("Run", 0, 0.5f);  // body at y = 2
  h.animator->SetTrigger("Idle");
  h.host.Step();                     // switches; the fade starts
  EXPECT_TRUE(h.animator->IsInTransition(0));
  h.host.RunFrames(2);
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Idle");
  float y = h.body->LocalPosition().y;
  // The lower bound rules out a jump straight to Idle's y = 1, the upper one a body still stuck at
  // the top.
  EXPECT_GT(y, 1.05f);
  EXPECT_LT(y, 1.95f);
  h.host.RunFrames(5);
  EXPECT_FALSE(h.animator->IsInTransition(0));
  EXPECT_NEAR(h.body->LocalPosition().y, 1.0f, 1e-3f);
}

TEST(Animator, BadNamesWarnOnceAndChangeNothing) {
  Hero h;
  LogCapture log;
  h.animator->Play("Jump", 0, 0);
  h.animator->Play("Jump", 0, 0);
  h.animator->SetTrigger("Jump");
  h.animator->SetLayerWeight(5, 1);
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Idle");
  // Four bad calls, three warnings: the repeated Play of Jump is reported once, and the unknown
  // trigger and layer 5 add one each.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains("no state named \"Jump\""));
  // Asked after the count, so this pins the empty name for a bad layer index but not whether the
  // query logs.
  EXPECT_EQ(h.animator->GetCurrentStateName(7), "");
}

TEST(Animator, DisablingRestoresRestPoseAndEnablingRestarts) {
  Hero h;
  h.animator->Play("Run", 0, 0.5f);
  h.host.Step();
  EXPECT_GT(h.body->LocalPosition().y, 1.5f);
  h.animator->SetEnabled(false);
  // No frame runs in between, so SetEnabled itself has to put the rest pose back.
  EXPECT_NEAR(h.body->LocalPosition().y, 1.0f, 1e-5f);
  h.animator->SetEnabled(true);
  // The earlier Play of Run is forgotten; the layer is in its defaultState at once.
  EXPECT_EQ(h.animator->GetCurrentStateName(0), "Idle");
}
