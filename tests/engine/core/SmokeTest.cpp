/*
 * Builds a host, creates one active game object and runs three frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/host/HeadlessHost.h"

TEST(Smoke, Frames) {
  engine::HeadlessHost host;
  auto* go = engine::GameObject::Create("a");
  EXPECT_TRUE(go->ActiveInHierarchy());
  host.RunFrames(3);
}
