/*
 * Checks which layer pairs may collide, what ray, overlap and closest-point queries return, and
 * the shape math beneath the trigger pass. The layer tests load settings into a matrix of their
 * own and ask it about pairs by layer name, with log captures showing what a bad file reports. The
 * query tests place a few colliders and ask the world with no frame run first. The shape tests
 * need no host: they build shapes and matrices by hand and compare results with known geometry or
 * a full inversion.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeTests.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

using namespace physics_test;
using engine::GameObject;
using engine::LayerCollisionMatrix;

TEST(LayerMatrix, ShippedSettingsKeepSensorsApartFromWhatTheyNeedNot) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  engine::LogCapture log;
  // A matrix apart from the world's own, which is asked separately at the end.
  LayerCollisionMatrix m;
  ASSERT_TRUE(m.LoadProjectSettings(std::string(RUNNER_SOURCE_DIR) + "/assets/ProjectSettings.json"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  auto L = [](const char* n) { return engine::Layers::NameToLayer(n); };
  EXPECT_TRUE(m.Collides(L("MoneyCheck"), L("Default")));  // coins
  EXPECT_TRUE(m.Collides(L("MoneyCheck"), L("Prop")));
  EXPECT_FALSE(m.Collides(L("Enemy"), L("MoneyCheck")));
  EXPECT_TRUE(m.Collides(L("Player"), L("Enemy")));
  EXPECT_TRUE(m.Collides(L("Player"), L("Obstacle")));
  EXPECT_TRUE(m.Collides(L("Player"), L("Finish")));
  EXPECT_TRUE(m.Collides(L("Player"), L("Wall")));
  EXPECT_TRUE(m.Collides(L("Obstacle"), L("Obstacle")));  // scattered pieces hit each other
  // The world reads the same file.
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  // The question is the reverse of Collides: true here means the pair does not meet. The layers
  // are also given in the other order than above.
  EXPECT_TRUE(world.GetIgnoreLayerCollision(L("MoneyCheck"), L("Enemy")));
}

TEST(LayerMatrix, BrokenSettingsAreLoggedWithTheFileAndLeaveLayersColliding) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  struct Case {
    const char* text;
    const char* logged;
  };
  // Each text gets one level further before it fails: not JSON, a list where the matrix object
  // belongs, a bare string where a list of names belongs, then a well-formed list holding an
  // unknown name.
  const Case cases[] = {
      {"{ not json", "not valid JSON"},
      {R"({"layerCollisionMatrix": [["Player", "Enemy"]]})", "must be an object"},
      {R"({"layerCollisionMatrix": {"doNotCollide": {"Player": "Enemy"}}})", "must be a list"},
      {R"({"layerCollisionMatrix": {"doNotCollide": {"Player": ["Nobody", "Enemy"]}}})", "unknown layer \"Nobody\""},
  };
  int player = engine::Layers::NameToLayer("Player");
  int enemy = engine::Layers::NameToLayer("Enemy");
  for (const auto& c : cases) {
    // A fresh capture and matrix per case, so a message or a pair left by one text cannot satisfy
    // the checks of the next.
    engine::LogCapture log;
    LayerCollisionMatrix m;
    EXPECT_FALSE(m.LoadFromText(c.text, "bad.json")) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad.json")) << c.text;
    EXPECT_TRUE(log.Contains(c.logged)) << c.text;
    EXPECT_TRUE(m.Collides(player, player));
  }
  // The good entry beside an unknown name still applies.
  LayerCollisionMatrix m;
  engine::LogCapture quiet;
  m.LoadFromText(cases[3].text, "bad.json");
  // The text lists Enemy under Player, and the pair is asked the other way round, so this also
  // checks that an entry cuts both directions.
  EXPECT_FALSE(m.Collides(enemy, player));
}

// Five allowed pairs in five short lines: each listed layer meets only what it lists or what
// lists it, unlisted layers keep meeting each other, and a later "doNotCollide" still cuts.
TEST(LayerMatrix, AllowListNamesTheOnlyPairsThatMeet) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  const std::string file = std::string(RUNNER_TEST_FIXTURES) + "/physics/only-collide.json";
  // The fixture names its own layers, so they are loaded before the matrix, whose entries refer to
  // layers by name.
  ASSERT_TRUE(engine::Layers::LoadProjectSettings(file));
  engine::LogCapture log;
  LayerCollisionMatrix m;
  ASSERT_TRUE(m.LoadProjectSettings(file));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  auto L = [](const char* n) { return engine::Layers::NameToLayer(n); };
  struct Pair {
    const char* a;
    const char* b;
    bool meets;
  };
  const Pair pairs[] = {
      {"Coin", "CoinSensor", true},     {"CoinSensor", "Coin", true},   {"Coin", "Coin", false},
      {"Coin", "Default", false},       {"Coin", "PropSensor", false},  {"Prop", "PropSensor", true},
      {"Enemy", "Contact", true},       {"Piece", "Piece", true},       {"Piece", "Contact", false},
      {"Contact", "Prop", false},       {"CoinSensor", "PropSensor", true},  // neither is listed
      {"Default", "Default", true},
  };
  for (const auto& p : pairs) EXPECT_EQ(m.Collides(L(p.a), L(p.b)), p.meets) << p.a << " / " << p.b;
  // A broken allow-list is logged with the file, like the other form.
  engine::LogCapture bad;
  LayerCollisionMatrix broken;
  EXPECT_FALSE(broken.LoadFromText(R"({"layerCollisionMatrix": {"onlyCollide": ["Coin"]}})", "bad.json"));
  EXPECT_TRUE(bad.Contains(engine::LogLevel::Error, "bad.json"));
  // The fixture keeps Coin from meeting Coin, so true here shows that a failed load leaves a new
  // matrix with everything colliding.
  EXPECT_TRUE(broken.Collides(L("Coin"), L("Coin")));
  // The layer names are shared state that outlives this test's matrix, so they are put back for
  // the tests that follow.
  engine::Layers::ResetToDefaults();
}

TEST(Query, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  auto& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  // Along the z axis the near sphere starts at 5 - 1 = 4 and the far box at 10 - 1 = 9. The aside
  // sphere spans x from 4 to 6, so a ray along the axis misses it.
  MakeSphere("near", {0, 0, 5}, 1, true, nullptr, 9);
  MakeBox("far", {0, 0, 10}, {2, 2, 2}, false, nullptr, 10);
  MakeSphere("aside", {5, 0, 5}, 1, false, nullptr, 10);

  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "near");
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

  // The direction has length 2 on purpose: the hit point must still be the box's front face at z =
  // 9. The mask keeps layer 10 alone, which takes the nearer sphere out.
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, 1u << 10));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "far");
  EXPECT_NEAR(hit.point.z, 9, 1e-4f);
  // The limit of 8.5 ends just short of the face at 9.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 8.5f, 1u << 10));
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, engine::PhysicsWorld::kAllLayers, false));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "far") << "triggers left out";

  auto all = world.RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_LT(all[0].distance, all[1].distance);

  // The probe covers x from 0.5 to 4.5, reaching the near sphere's edge at 1 and the aside
  // sphere's at 4. The far box begins at z = 9, beyond the probe's end at 7.
  auto around = world.OverlapSphere({2.5f, 0, 5}, 2);
  EXPECT_EQ(around.size(), 2u);
  EXPECT_EQ(engine::Physics::OverlapSphere({2.5f, 0, 5}, 2, 1u << 9).size(), 1u);

  // Queries see objects where code has just put them, before any step.
  GameObject::Find("near")->GetTransform().SetPosition({0, 0, 20});
  // The near sphere now stands at z = 20, behind the box, and no frame has run since it was moved.
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->GetGameObject().GetName(), "far");
}

TEST(Query, ClosestPointOfSphereAndTurnedBox) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* s = MakeSphere("s", {0, 0, 0}, 2, false);
  GameObject* b = MakeBox("b", {10, 0, 0}, {2, 2, 2}, false);
  b->GetTransform().SetEulerAngles({0, 45, 0});
  auto* sc = s->GetComponent<engine::Collider>();
  auto* bc = b->GetComponent<engine::Collider>();
  glm::vec3 p = sc->ClosestPoint({10, 0, 0});
  EXPECT_NEAR(p.x, 2, 1e-5f);
  EXPECT_EQ(sc->ClosestPoint({0.5f, 0, 0}), glm::vec3(0.5f, 0, 0)) << "inside";
  glm::vec3 q = bc->ClosestPoint({0, 0, 0});
  // Turned 45 degrees, the box of half size 1 points a vertical edge at the origin, sqrt(2) from
  // its centre, so the nearest x is about 8.586 rather than 9.
  EXPECT_NEAR(q.x, 10 - std::sqrt(2.0f), 1e-4f) << "a turned box offers its edge";
  EXPECT_NEAR(q.z, 0, 1e-4f);
}

// Shape tests the trigger pass relies on, outside any world.
TEST(ShapeTests, SweptTestsCatchWhatPassesBetweenSteps) {
  using namespace engine::physics;
  WorldShape sphere;
  sphere.kind = ShapeKind::Sphere;
  sphere.radius = 0.25f;
  WorldShape wall;
  wall.kind = ShapeKind::Box;
  wall.half = {0.05f, 2, 2};
  WorldShape box = wall;
  box.half = {0.1f, 0.1f, 0.1f};
  box.axes = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0, 1, 0)));

  sphere.center = {3, 0, 0};  // came from x = -3 in one step
  // At the end of the step the gap is 3 - 0.25 - 0.05 = 2.7, so a test of the final places alone
  // sees nothing.
  EXPECT_FALSE(Overlap(sphere, wall));
  // The vector is the motion that ended at the shape's present centre, not one about to start:
  // centre 3 less motion 6 gives the start at -3.
  EXPECT_TRUE(SweptOverlap(sphere, {6, 0, 0}, wall));
  EXPECT_TRUE(SweptOverlap(wall, {-6, 0, 0}, sphere)) << "the same, seen from the wall";
  // Moved to z = 3, the wall spans z from 1 to 5, while the sphere's path reaches only 0.25 to the
  // side.
  EXPECT_FALSE(SweptOverlap(sphere, {6, 0, 0}, [&] {
    WorldShape w = wall;
    w.center = {0, 0, 3};
    return w;
  }()));
  // The turn is about the y axis, so the box's height stays 0.1 either way: at 1.5 it passes below
  // the wall's top at 2, at 2.5 its underside is at 2.4 and clears it.
  box.center = {3, 1.5f, 0};
  EXPECT_TRUE(SweptOverlap(box, {6, 0, 0}, wall));
  box.center = {3, 2.5f, 0};
  EXPECT_FALSE(SweptOverlap(box, {6, 0, 0}, wall));
}

// The inverse of a placement: a plain move takes a shortcut that must agree with the full
// inversion, and anything turned, scaled or flipped (even one lane) is inverted in full.
TEST(ShapeTests, InverseOfAPlacementUndoesItWhateverItHolds) {
  using engine::physics::InverseOfPlacement;
  // These fractions are exact in binary floating point, so the strict comparison at the end is not
  // upset by rounding in the input.
  const glm::vec3 at(3.5f, -0.25f, 41.75f);
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), at);
  struct Case {
    const char* name;
    glm::mat4 m;
  };
  for (const Case& c : {Case{"moved", moved}, Case{"still", glm::mat4(1.0f)},
                        Case{"turned", glm::rotate(moved, glm::radians(30.0f), glm::vec3(0, 1, 0))},
                        Case{"scaled", glm::scale(moved, glm::vec3(1, 2, 1))},
                        Case{"flipped", glm::scale(moved, glm::vec3(1, 1, -1))},
                        Case{"sheared", [&] {
                          glm::mat4 m = moved;
                          // glm indexes by column first, so this lets y leak into x. The diagonal
                          // stays all ones, so a look at the diagonal alone would take this matrix
                          // for a plain move.
                          m[1][0] = 0.5f;
                          return m;
                        }()}}) {
    const glm::mat4 inverse = InverseOfPlacement(c.m);
    const glm::mat4 full = glm::affineInverse(c.m);
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(inverse[col][row], full[col][row], 1e-6f) << c.name;
    const glm::vec3 p(-2, 7, 0.5f);
    // Placing a point and undoing it must return the point. The tolerance is wider than for the
    // matrix entries, since coordinates near 42 pass through and round off more.
    EXPECT_NEAR(glm::length(glm::vec3(inverse * (c.m * glm::vec4(p, 1))) - p), 0, 1e-4f) << c.name;
  }
  // The shortcut gives the same numbers as the full inversion, not merely close ones.
  EXPECT_EQ(glm::vec3(InverseOfPlacement(moved)[3]), glm::vec3(glm::affineInverse(moved)[3]));
}
