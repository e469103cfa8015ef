#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/RunWinding.h"

using engine::MeshDraw;
using engine::MeshRun;
using engine::Winding;
using engine::gl::RunWinding;

namespace {

MeshDraw At(glm::vec3 scale) {
  MeshDraw d;
  d.model = glm::scale(glm::translate(glm::mat4(1.0f), {1, 2, 3}), scale);
  return d;
}

}  // namespace

// A mirrored instance shows its inside turned out unless its winding turns with it; a run that
// mixes mirrored and plain instances, or holds a flattened one, draws both sides.
TEST(RunWinding, MirrorsTurnItAndMixedOrFlatRunsDrawBothSides) {
  const MeshDraw plain = At({1, 2, 1}), mirrored = At({-1, 1, 1}), twiceMirrored = At({-1, -1, 1}),
                 flat = At({1, 0, 1});
  struct Case {
    const char* name;
    std::vector<MeshDraw> run;
    bool viewMirrored;
    Winding expected;
  };
  const Case cases[] = {
      {"plain", {plain, plain}, false, Winding::Clockwise},
      {"all mirrored", {mirrored, mirrored}, false, Winding::CounterClockwise},
      {"mirrored twice", {twiceMirrored}, false, Winding::Clockwise},
      {"mirrored view", {plain}, true, Winding::CounterClockwise},
      {"mirrored in a mirrored view", {mirrored}, true, Winding::Clockwise},
      {"mixed", {plain, mirrored}, false, Winding::Open},
      {"flattened", {plain, flat}, false, Winding::Open},
  };
  for (const Case& c : cases) {
    const MeshRun run{0, static_cast<uint32_t>(c.run.size())};
    EXPECT_EQ(RunWinding(Winding::Clockwise, c.run, run, c.viewMirrored), c.expected) << c.name;
  }
  // An open mesh stays two-sided, and the run is read only where it points.
  const std::vector<MeshDraw> list = {mirrored, plain, plain};
  EXPECT_EQ(RunWinding(Winding::Open, list, {1, 2}, false), Winding::Open);
  EXPECT_EQ(RunWinding(Winding::CounterClockwise, list, {1, 2}, false), Winding::CounterClockwise);
  EXPECT_EQ(RunWinding(Winding::CounterClockwise, list, {2, 5}, false), Winding::Open) << "past the list's end";
}
