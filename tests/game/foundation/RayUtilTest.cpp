/*
 * Queries against a single sphere show that rays respect their length and layer mask, and that
 * overlaps go by the sphere's surface.
 */
#include <gtest/gtest.h>

#include "engine/host/HeadlessHost.h"
#include "engine/physics/SphereCollider.h"
#include "game/foundation/RayUtil.h"

namespace {

TEST(RayUtil, QueriesSeeCollidersByLengthAndLayer) {
  engine::HeadlessHost host;
  auto* ball = engine::GameObject::Create("Ball");
  ball->SetLayer(9);
  ball->GetTransform().SetLocalPosition({0, 0, 5});
  ball->AddComponent<engine::SphereCollider>()->SetRadius(1);
  host.Step();

  auto hit = game::RayUtil::Raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  // The centre at z 5 less the radius 1 puts the surface at 4, so the ray of length 3 falls short.
  EXPECT_NEAR(hit->distance, 4, 1e-3);
  EXPECT_FALSE(game::RayUtil::Raycast({0, 0, 0}, {0, 0, 1}, 3));
  EXPECT_FALSE(game::RayUtil::Raycast({0, 0, 0}, {0, 0, 1}, 10, ~(1u << 9)));
  EXPECT_EQ(game::RayUtil::RaycastAll({0, 0, 0}, {0, 0, 1}, 10).size(), 1u);
  // Reaches to z 4.5, past the surface at 4.
  EXPECT_EQ(game::RayUtil::OverlapSphere({0, 0, 3.5f}, 1).size(), 1u);
  EXPECT_TRUE(game::RayUtil::OverlapSphere({0, 0, -3}, 1).empty());
}

}  // namespace
