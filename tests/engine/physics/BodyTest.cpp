#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/Log.h"

using namespace physics_test;
using engine::GameObject;
using engine::Rigidbody;

namespace {

Rigidbody* MakeBody(const std::string& name, const glm::vec3& pos, bool kinematic = false) {
  GameObject* go = MakeBox(name, pos, {1, 1, 1}, false);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(kinematic);
  return rb;
}

}  // namespace

TEST(Body, DynamicBodyFallsAndIsWrittenBack) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* rb = MakeBody("crate", {0, 10, 0});
  host.RunFrames(50);
  EXPECT_NEAR(rb->GetTransform().Position().y, 10 - 0.5f * 9.81f, 0.2f);
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.1f);
  EXPECT_NEAR(rb->GetTransform().Position().x, 0, 1e-4f);
}

TEST(Body, LandsOnASolidFloorThatTheMatrixLetsItHit) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  world.IgnoreLayerCollision(0, 20);
  MakeBox("floor", {-5, -0.5f, 0}, {4, 1, 4}, false);
  MakeBox("ghostFloor", {5, -0.5f, 0}, {4, 1, 4}, false, nullptr, 20);
  Rigidbody* lands = MakeBody("lands", {-5, 2, 0});
  Rigidbody* falls = MakeBody("falls", {5, 2, 0});
  host.RunFrames(100);
  EXPECT_NEAR(lands->GetTransform().Position().y, 0.5f, 0.1f);
  EXPECT_LT(falls->GetTransform().Position().y, -5.0f);
}

// Walls that no body came near for a long while rest outside the solver; a body sent at one
// later still stops at it, from rush speed to a throw that crosses most of the wall in a step.
struct WallCase {
  const char* name;
  float speed;
};

class RestingWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(RestingWall, StopsABodySentAtItLater) {
  const WallCase wc = GetParam();
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* wall = MakeBox("wall", {0, 0, 0}, {0.5f, 4, 4}, false);
  wall->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Rigidbody* ball = MakeBody("ball", {-40, 0, 0});
  ball->SetUseGravity(false);
  host.RunFrames(60);
  ball->SetVelocity({wc.speed, 0, 0});
  host.RunFrames(100);
  EXPECT_LT(ball->GetTransform().Position().x, 0) << wc.name;
}

INSTANTIATE_TEST_SUITE_P(Speeds, RestingWall,
                         ::testing::Values(WallCase{"rush", 20}, WallCase{"throw", 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Body, ImpulsesChangeVelocityAtOnceAndForcesOverAStep) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* rb = MakeBody("crate", {0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetMass(2);
  rb->AddForce({4, 0, 0}, engine::ForceMode::Impulse);
  EXPECT_FLOAT_EQ(rb->Velocity().x, 2);
  host.RunFrames(50);
  EXPECT_NEAR(rb->GetTransform().Position().x, 2, 0.05f);
  rb->AddForce({0, 100, 0}, engine::ForceMode::Force);  // 50 m/s^2 for one 0.02 s step
  host.RunFrames(1);
  EXPECT_NEAR(rb->Velocity().y, 1, 1e-3f);
}

TEST(Body, AngularImpulseSpinsByTheInverseInertia) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* rb = MakeBody("crate", {0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  // A unit cube of mass 1 has I = 1/6 about each axis.
  rb->AddTorque({0, 1, 0}, engine::ForceMode::Impulse);
  EXPECT_NEAR(rb->AngularVelocity().y, 6, 1e-3f);
  host.RunFrames(10);
  EXPECT_GT(std::abs(rb->GetTransform().EulerAngles().y), 30);
}

TEST(Body, KinematicBodiesIgnoreForcesUntilReleased) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* piece = MakeBody("piece", {0, 0, 0}, true);
  {
    // The dropped push is said once, naming the body, however often it is tried.
    engine::LogCapture log;
    piece->AddForce({10, 0, 0}, engine::ForceMode::Impulse);
    piece->AddForce({10, 0, 0}, engine::ForceMode::Impulse);
    piece->AddTorque({0, 1, 0});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'piece'"));
    EXPECT_TRUE(log.Contains("kinematic"));
  }
  host.RunFrames(5);
  EXPECT_EQ(piece->GetTransform().Position(), glm::vec3(0, 0, 0));
  // Scattering: released, then thrown in the same frame.
  piece->SetIsKinematic(false);
  piece->SetUseGravity(false);
  piece->AddForce({10, 0, 0}, engine::ForceMode::Impulse);
  host.RunFrames(5);
  EXPECT_NEAR(piece->GetTransform().Position().x, 1, 0.01f);
}

// Explosion of force 10, radius 4, centred at the origin, on unit cubes of mass 1 lined up on
// +x: the push falls off linearly with the distance to the nearest face.
struct BlastCase {
  float x;        // cube centre
  float speed;    // expected speed after the impulse
};

class Blast : public ::testing::TestWithParam<BlastCase> {};

TEST_P(Blast, FallsOffLinearlyWithDistance) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* rb = MakeBody("brick", {GetParam().x, 0, 0});
  rb->AddExplosionForce(10, {0, 0, 0}, 4, 0, engine::ForceMode::Impulse);
  EXPECT_NEAR(glm::length(rb->Velocity()), GetParam().speed, 1e-4f);
  if (GetParam().speed > 0) {
    EXPECT_NEAR(rb->Velocity().y, 0, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, Blast,
                         ::testing::Values(BlastCase{0.5f, 10}, BlastCase{1.5f, 7.5f}, BlastCase{2.5f, 5},
                                           BlastCase{4.5f, 0}, BlastCase{6, 0}));

TEST(Body, ExplosionUpwardsModifierTiltsThePush) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* lifted = MakeBody("lifted", {2.5f, 0, 0});
  Rigidbody* pressed = MakeBody("pressed", {0, 0, 2.5f});
  lifted->AddExplosionForce(10, {0, 0, 0}, 4, 2, engine::ForceMode::Impulse);
  pressed->AddExplosionForce(10, {0, 0, 0}, 4, -1, engine::ForceMode::Impulse);
  EXPECT_NEAR(glm::length(lifted->Velocity()), 5, 1e-4f);
  EXPECT_GT(lifted->Velocity().y, 0);
  EXPECT_LT(pressed->Velocity().y, 0);
  // Radius 0: full force wherever the body is.
  Rigidbody* far = MakeBody("far", {0, 0, -50});
  far->AddExplosionForce(3, {0, 0, 0}, 0, 0, engine::ForceMode::VelocityChange);
  EXPECT_NEAR(far->Velocity().z, -3, 1e-4f);
}

TEST(Body, TimeScaleZeroFreezesBodies) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* rb = MakeBody("crate", {0, 10, 0});
  engine::Time::SetTimeScale(0);
  host.RunFrames(20);
  EXPECT_EQ(rb->GetTransform().Position(), glm::vec3(0, 10, 0));
}

TEST(Body, MovedByCodeDynamicBodyStartsFromTheNewPlace) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* rb = MakeBody("crate", {0, 0, 0});
  rb->SetUseGravity(false);
  host.RunFrames(2);
  rb->GetTransform().SetPosition({7, 3, 0});
  host.RunFrames(2);
  EXPECT_NEAR(rb->GetTransform().Position().x, 7, 1e-4f);
  EXPECT_NEAR(rb->GetTransform().Position().y, 3, 1e-4f);
}

// A body flying alone that code puts across a trigger between steps: moved, it crosses it;
// teleported, it does not.
class FlyingBodyPut : public ::testing::TestWithParam<bool> {};

TEST_P(FlyingBodyPut, IsSweptUnlessTeleported) {
  const bool teleport = GetParam();
  engine::HeadlessHost host(TestConfig(), 0.02f);
  auto* log = MakeSphere("sensor", {4, 0, 0}, 0.5f, true)->AddComponent<TriggerRecorder>();
  Rigidbody* rb = MakeBody("crate", {0, 0, 0});
  rb->SetUseGravity(false);
  host.RunFrames(3);
  if (teleport) {
    rb->GetTransform().Teleport({8, 0, 0});
  } else {
    rb->GetTransform().SetPosition({8, 0, 0});
  }
  host.RunFrames(3);
  EXPECT_NEAR(rb->GetTransform().Position().x, 8, 1e-4f);
  EXPECT_EQ(log->enters, teleport ? 0 : 1);
  EXPECT_EQ(log->exits, teleport ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Puts, FlyingBodyPut, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "teleport" : "move"); });

// An obstacle on a sliding chunk: kinematic pieces ride in the chunk's group; once thrown,
// each piece is a body of its own and flies off the road.
TEST(Body, KinematicPiecesRideWithTheirChunkUntilThrown) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  GameObject* level = GameObject::Create("level");
  GameObject* chunk = GameObject::Create("chunk", &level->GetTransform());
  chunk->AddComponent<Mover>()->velocity = {-10, 0, 0};
  GameObject* obstacle = MakeBox("obstacle", {0, 1, 0}, {2, 2, 2}, true, &chunk->GetTransform());
  std::vector<Rigidbody*> pieces;
  for (int i = 0; i < 4; ++i) {
    GameObject* p = MakeBox("piece", {i * 1.0f - 1.5f, 0, 0}, {0.4f, 0.4f, 0.4f}, false, &obstacle->GetTransform());
    auto* rb = p->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    pieces.push_back(rb);
  }
  host.RunFrames(5);
  EXPECT_EQ(world.GroupCount(), 1u) << "the chunk, pieces and all";
  EXPECT_NEAR(pieces[0]->GetTransform().Position().x, -1.5f - 1.0f, 0.05f);
  for (auto* rb : pieces) {
    rb->SetIsKinematic(false);
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 5}, engine::ForceMode::Impulse);
    rb->AddTorque({0, 1, 0}, engine::ForceMode::Impulse);
  }
  host.RunFrames(1);
  EXPECT_EQ(world.GroupCount(), 5u);
  float zBefore = pieces[0]->GetTransform().Position().z;
  host.RunFrames(10);
  EXPECT_NEAR(pieces[0]->GetTransform().Position().z - zBefore, 1, 0.05f);
  EXPECT_GT(glm::length(pieces[0]->AngularVelocity()), 1);
}

TEST(Body, BodyWithOnlyATriggerStillFallsAndReports) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* ball = MakeSphere("ball", {0, 3, 0}, 0.5f, true);
  auto* rb = ball->AddComponent<Rigidbody>();
  auto* log = ball->AddComponent<TriggerRecorder>();
  MakeBox("floor", {0, -0.5f, 0}, {4, 1, 4}, false);
  host.RunFrames(60);
  EXPECT_LT(rb->GetTransform().Position().y, -1.0f) << "a trigger holds nothing up";
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->exits, 1);
}

namespace {

// A body held by `holder` and its twin far off with no parent, both thrown alike after a frame.
std::pair<Rigidbody*, Rigidbody*> ThrowUnderAndAlone(engine::HeadlessHost& host, GameObject& holder) {
  Rigidbody* child = MakeBody("child", {0, 0, 0});
  child->GetTransform().SetParent(&holder.GetTransform(), false);
  child->GetTransform().SetPosition({0, 5, 0});
  Rigidbody* twin = MakeBody("twin", {50, 5, 0});
  host.RunFrames(1);
  for (Rigidbody* rb : {child, twin}) {
    rb->SetVelocity({1, 2, 3});
    rb->SetAngularVelocity({0, 2, 1});
  }
  return {child, twin};
}

}  // namespace

// A thrown body flies in world space whatever frame its parent holds it in: turned, scaled or
// moving, its path and spin match those of a twin with no parent.
struct ParentFrameCase {
  const char* name;
  glm::vec3 eulerDegrees;
  float scale;
  glm::vec3 parentVelocity;
};

class ThrownUnderParent : public ::testing::TestWithParam<ParentFrameCase> {};

TEST_P(ThrownUnderParent, FliesAsItsTwinWithNoParent) {
  const ParentFrameCase pc = GetParam();
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* holder = GameObject::Create("holder");
  holder->GetTransform().SetLocalEulerAngles(pc.eulerDegrees);
  holder->GetTransform().SetLocalScale(glm::vec3(pc.scale));
  auto [child, twin] = ThrowUnderAndAlone(host, *holder);
  glm::vec3 twinStart = twin->GetTransform().Position();
  glm::vec3 childStart = child->GetTransform().Position();
  glm::vec3 carried(0.0f);
  for (int i = 0; i < 20; ++i) {
    holder->GetTransform().SetLocalPosition(holder->GetTransform().LocalPosition() + pc.parentVelocity * 0.02f);
    carried += pc.parentVelocity * 0.02f;
    host.RunFrames(1);
  }
  glm::vec3 childMoved = child->GetTransform().Position() - childStart - carried;
  glm::vec3 twinMoved = twin->GetTransform().Position() - twinStart;
  EXPECT_NEAR(glm::length(childMoved - twinMoved), 0, 1e-3f) << "moved " << childMoved.x << "," << childMoved.y
                                                              << "," << childMoved.z;
  // the child started turned as its parent; since then both turned alike in the world
  glm::quat childSpin = child->GetTransform().Rotation() * glm::inverse(holder->GetTransform().Rotation());
  EXPECT_GT(std::abs(glm::dot(glm::normalize(childSpin), twin->GetTransform().Rotation())), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Frames, ThrownUnderParent,
                         ::testing::Values(ParentFrameCase{"plain", {0, 0, 0}, 1, {0, 0, 0}},
                                           ParentFrameCase{"turned", {10, 90, 30}, 1, {0, 0, 0}},
                                           ParentFrameCase{"turnedAndScaled", {0, 45, 0}, 2, {0, 0, 0}},
                                           ParentFrameCase{"carriedAlong", {0, 0, 0}, 1, {10, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A piece thrown at the wall it stands against meets it in its first step: the wall, resting
// outside the solver until then, is found near from where the piece is and how fast it goes.
TEST(Body, APieceThrownAtItsNeighbourMeetsItInItsFirstStep) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* level = GameObject::Create("level");
  GameObject* chunk = GameObject::Create("chunk", &level->GetTransform());
  auto piece = [&](const char* name, float x) {
    GameObject* p = MakeBox(name, {x, 0, 0}, {0.9f, 0.9f, 0.9f}, false, &chunk->GetTransform());
    auto* rb = p->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    return rb;
  };
  Rigidbody* thrown = piece("thrown", 0);
  Rigidbody* wall = piece("wall", 0.9f);
  host.RunFrames(30);
  thrown->SetIsKinematic(false);
  thrown->AddForce({40, 0, 0}, engine::ForceMode::Impulse);  // alone, a step would take it past the wall's middle
  host.RunFrames(1);
  EXPECT_LT(thrown->GetTransform().Position().x, 0.2f) << "stopped at the wall";
  host.RunFrames(20);
  EXPECT_LT(thrown->GetTransform().Position().x, 0.2f);
  EXPECT_NEAR(wall->GetTransform().Position().x, 0.9f, 1e-4f) << "the wall is kinematic: it stays";
}

// A piece thrown off a sliding chunk, with nothing to knock into, falls step by step as the
// solver's integration has it (v += g dt, then x += v dt) however long it flies, carried along
// by its chunk, and still meets the trigger far below in its path.
TEST(Body, APieceFlyingAloneFallsStepByStepAndMeetsATriggerInItsPath) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* level = GameObject::Create("level");
  GameObject* chunk = GameObject::Create("chunk", &level->GetTransform());
  chunk->AddComponent<Mover>()->velocity = {-10, 0, 0};
  GameObject* p = MakeBox("piece", {0, 1, 0}, {0.9f, 0.9f, 0.9f}, false, &chunk->GetTransform());
  auto* rb = p->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  GameObject* net = MakeBox("net", {0, -60, 0}, {200, 0.2f, 200}, true);
  auto* heard = net->AddComponent<TriggerRecorder>();
  host.RunFrames(3);
  rb->SetIsKinematic(false);
  rb->AddForce({1, 5, 0.5f}, engine::ForceMode::Impulse);
  rb->AddTorque({0.3f, 1, 0}, engine::ForceMode::Impulse);
  glm::vec3 start = p->GetTransform().Position();
  glm::vec3 chunkStart = chunk->GetTransform().Position();
  const float dt = 0.02f, g = -9.81f;
  float vy = 5, y = start.y;
  for (int step = 1; step <= 300; ++step) {
    host.RunFrames(1);
    vy += g * dt;
    y += vy * dt;
    if (step % 50 != 0) continue;
    glm::vec3 at = p->GetTransform().Position();
    glm::vec3 carried = chunk->GetTransform().Position() - chunkStart;
    EXPECT_NEAR(rb->Velocity().y, vy, 1e-3f) << step;
    EXPECT_NEAR(at.y, y, 1e-3f * std::max(1.0f, std::abs(y))) << step;
    EXPECT_NEAR(at.x - carried.x - start.x, 1.0f * step * dt, 1e-3f) << step;
    EXPECT_NEAR(at.z - start.z, 0.5f * step * dt, 1e-3f) << step;
  }
  EXPECT_LT(y, -100.0f);
  EXPECT_EQ(heard->enters, 1) << "fallen through the net at ~" << -vy << " units a second";
}

// Two pieces falling fast side by side are not near while apart, however fast they fall; one
// that drifts into the other still knocks into it rather than passing into or through it.
TEST(Body, FastFallingPiecesDriftingTogetherStillMeet) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  Rigidbody* left = MakeBody("left", {0, 0, 0});
  Rigidbody* right = MakeBody("right", {3, 0.3f, 0});
  left->SetVelocity({5, -70, 0});
  right->SetVelocity({0, -70, 0});
  float closest = 1e9f;
  for (int i = 0; i < 50; ++i) {  // at 5 units a second the 2-unit gap closes in 0.4 s
    host.RunFrames(1);
    closest = std::min(closest, glm::length(right->GetTransform().Position() - left->GetTransform().Position()));
  }
  // Unit cubes that do not overlap keep their centres a unit apart, however turned.
  EXPECT_GT(closest, 0.95f) << "passed into its neighbour";
  EXPECT_GT(right->GetTransform().Position().x, left->GetTransform().Position().x) << "passed through it";
  EXPECT_GT(right->Velocity().x, 1.0f) << "the knock pushed it on";
  EXPECT_LT(left->GetTransform().Position().y, -70.0f);
}

// A thrown piece whose parent turns while it flies goes on in the world as its twin with no
// parent does: what the parent's axes were is not kept past the turn.
TEST(Body, APieceWhoseParentTurnsInFlightFliesOnAsItsTwin) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* holder = GameObject::Create("holder");
  auto [child, twin] = ThrowUnderAndAlone(host, *holder);
  host.RunFrames(5);
  holder->GetTransform().SetLocalEulerAngles({0, 90, 20});
  holder->GetTransform().SetLocalScale({2, 2, 2});
  host.RunFrames(1);  // the turn carries the child: this step is not compared
  glm::vec3 childStart = child->GetTransform().Position();
  glm::vec3 twinStart = twin->GetTransform().Position();
  host.RunFrames(10);
  glm::vec3 childMoved = child->GetTransform().Position() - childStart;
  glm::vec3 twinMoved = twin->GetTransform().Position() - twinStart;
  EXPECT_NEAR(glm::length(childMoved - twinMoved), 0, 1e-3f)
      << "moved " << childMoved.x << "," << childMoved.y << "," << childMoved.z;
}
