#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

MeshRenderer* MakeMesh(const char* name, PrimitiveType type, glm::vec3 pos, Color color = {}) {
  auto* go = GameObject::Create(name);
  go->GetTransform().SetPosition(pos);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->SetPrimitive(type);
  mr->SetColor(color);
  return mr;
}

// Records what a device would have been asked to draw.
class RecordingBackend : public RenderBackend {
 public:
  void Draw(const RenderFrame& frame, RenderStats& stats) override {
    ++frames;
    opaque = frame.opaque.size();
    stats.drawCalls = 7;
  }
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
  int frames = 0;
  size_t opaque = 0;
};

class RenderSystemTest : public testing::Test {
 protected:
  HeadlessHost host;
  RenderSystem& rs = host.GetEngine().System<RenderSystem>();
  RenderFrame frame;
};

}  // namespace

TEST_F(RenderSystemTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
  MakeMesh("shown", PrimitiveType::Box, {0, 0, 5});
  auto* hidden = MakeMesh("hidden", PrimitiveType::Box, {0, 0, 5});
  auto* disabled = MakeMesh("disabled", PrimitiveType::Box, {0, 0, 5});
  auto* destroyed = MakeMesh("destroyed", PrimitiveType::Box, {0, 0, 5});
  MakeMesh("nothing", PrimitiveType::None, {0, 0, 5});
  hidden->GetGameObject().SetActive(false);
  disabled->SetEnabled(false);
  Object::Destroy(&destroyed->GetGameObject());
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.opaque.size(), 1u);

  hidden->GetGameObject().SetActive(true);
  disabled->SetEnabled(true);
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(frame.opaque.size(), 3u);
}

// Nothing wholly outside the view is drawn; what the view's edge cuts through still is, and so is
// everything once culling is off (the comparison switch).
TEST_F(RenderSystemTest, MeshesWhollyOutsideTheViewAreLeftOut) {
  struct Case {
    const char* name;
    glm::vec3 pos;
    glm::vec3 scale;
    bool seen;
  } cases[] = {
      {"ahead", {0, 0, 5}, {1, 1, 1}, true},
      {"behind", {0, 0, -20}, {1, 1, 1}, false},
      {"far right", {60, 0, 5}, {1, 1, 1}, false},
      {"far left", {-60, 0, 5}, {1, 1, 1}, false},
      {"overhead", {0, 60, 5}, {1, 1, 1}, false},
      {"past the far plane", {0, 0, 400}, {1, 1, 1}, false},
      {"a long wall reaching into view", {-60, 0, 8}, {120, 1, 1}, true},
      {"cut by the left edge", {-5, 0, 5}, {4, 1, 1}, true},
  };
  for (const Case& c : cases) MakeMesh(c.name, PrimitiveType::Box, c.pos)->GetTransform().SetLocalScale(c.scale);
  MakeMesh("glass behind", PrimitiveType::Box, {0, 0, -20}, {1, 1, 1, 0.5f});
  host.Step();
  rs.Gather(frame, 540, 960);
  auto drawn = [&](glm::vec3 pos) {
    for (const MeshDraw& d : frame.opaque)
      if (glm::length(glm::vec3(d.model[3]) - pos) < 1e-3f) return true;
    return false;
  };
  for (const Case& c : cases) EXPECT_EQ(drawn(c.pos), c.seen) << c.name;
  EXPECT_TRUE(frame.transparent.empty());
  EXPECT_EQ(frame.culledMeshes, 6);

  rs.SetCulling(false);
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(frame.opaque.size(), std::size(cases));
  EXPECT_EQ(frame.transparent.size(), 1u);
  EXPECT_EQ(frame.culledMeshes, 0);
}

// Meshes are culled by the transform they move with (a chunk on the road) before one by one:
// whatever changes inside a chunk wholly out of view, what comes into view is drawn.
TEST_F(RenderSystemTest, WhatComesIntoViewInsideAnUnseenChunkIsDrawn) {
  Transform& road = GameObject::Create("road")->GetTransform();
  const glm::vec3 seen{0, 0, 5};
  struct Case {
    const char* what;
    std::function<void(Transform& chunk, MeshRenderer& coin)> change;
  };
  const Case cases[] = {
      {"the coin moves into view", [&](Transform&, MeshRenderer& coin) { coin.GetTransform().SetPosition(seen); }},
      {"its row moves it into view",
       [&](Transform&, MeshRenderer& coin) {
         Transform& row = *coin.GetTransform().Parent();
         row.SetPosition(row.Position() + seen - coin.GetTransform().Position());
       }},
      {"it grows into view", [&](Transform&, MeshRenderer& coin) { coin.GetTransform().SetLocalScale({400, 1, 1}); }},
      {"it flies to the hero and its chunk goes",
       [&](Transform& chunk, MeshRenderer& coin) {
         coin.GetTransform().SetParent(&GameObject::Create("hero")->GetTransform());
         coin.GetTransform().SetPosition(seen);
         Object::Destroy(&chunk.GetGameObject());
       }},
      {"a shape appears where the chunk is seen",
       [&](Transform& chunk, MeshRenderer&) {
         MeshRenderer* blank = nullptr;
         for (MeshRenderer* mr : chunk.GetComponentsInChildren<MeshRenderer>())
           if (mr->Primitive() == PrimitiveType::None) blank = mr;
         blank->SetPrimitive(PrimitiveType::Box);
       }},
  };
  for (const Case& c : cases) {
    // A chunk whose meshes lie far to the left, but for an empty one in view.
    GameObject* chunk = GameObject::Create("chunk", &road);
    Transform* row = &GameObject::Create("row", &chunk->GetTransform())->GetTransform();
    row->SetLocalPosition({-60, 0, 5});
    auto* coin = GameObject::Create("coin", row)->AddComponent<MeshRenderer>();
    GameObject::Create("stone", &chunk->GetTransform())->AddComponent<MeshRenderer>()->GetTransform().SetPosition({-60, 0, 9});
    auto* blank = GameObject::Create("blank", &chunk->GetTransform())->AddComponent<MeshRenderer>();
    blank->SetPrimitive(PrimitiveType::None);
    blank->GetTransform().SetPosition(seen);
    host.Step();
    rs.Gather(frame, 540, 960);
    ASSERT_TRUE(frame.opaque.empty()) << c.what;
    EXPECT_EQ(frame.culledMeshes, 2) << c.what;

    Ref<GameObject> chunkRef(chunk);
    Ref<MeshRenderer> coinRef(coin);
    c.change(chunk->GetTransform(), *coin);
    rs.Gather(frame, 540, 960);
    EXPECT_EQ(frame.opaque.size(), 1u) << c.what;
    host.Step();  // the chunk's end, if it went, is flushed before the next gather
    rs.Gather(frame, 540, 960);
    EXPECT_EQ(frame.opaque.size(), 1u) << c.what;
    if (MeshRenderer* left = coinRef.Get())
      if (Transform& top = left->GetTransform().Root(); &top != &road) Object::Destroy(&top.GetGameObject());
    if (GameObject* left = chunkRef.Get()) Object::Destroy(left);
    host.Step();
  }
}

// Whatever happens to a road of chunks, rows and meshes from frame to frame - moves, turns,
// scales, new parents, new shapes, meshes made, hidden and destroyed - the groups kept from
// frame to frame draw and leave out exactly what groups worked out afresh do.
TEST_F(RenderSystemTest, KeptGroupsDrawWhatFreshOnesDraw) {
  std::mt19937 rng(12345);
  auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto any = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  Transform& road = GameObject::Create("road")->GetTransform();
  std::vector<Transform*> holders;  // chunks and rows
  std::vector<MeshRenderer*> meshes;
  auto addMesh = [&](Transform* parent) {
    auto* mr = GameObject::Create("m", parent)->AddComponent<MeshRenderer>();
    mr->GetTransform().SetLocalPosition({pick(-8, 8), pick(-1, 3), pick(-8, 8)});
    meshes.push_back(mr);
  };
  for (int c = 0; c < 8; ++c) {
    Transform& chunk = GameObject::Create("chunk", &road)->GetTransform();
    chunk.SetLocalPosition({0, 0, pick(-40, 120)});
    holders.push_back(&chunk);
    for (int r = 0; r < 2; ++r) {
      Transform& row = GameObject::Create("row", &chunk)->GetTransform();
      row.SetLocalPosition({pick(-30, 30), 0, 0});
      holders.push_back(&row);
      for (int m = 0; m < 3; ++m) addMesh(&row);
    }
  }
  for (int m = 0; m < 4; ++m) addMesh(nullptr);  // scene roots of their own

  auto drawn = [](const RenderFrame& f) {
    std::vector<std::tuple<const void*, float, float, float>> out;
    for (const auto* list : {&f.opaque, &f.transparent})
      for (const MeshDraw& d : *list) out.emplace_back(d.mesh, d.model[3].x, d.model[3].y, d.model[3].z);
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::function<void()> changes[] = {
      [&] { holders[any(holders.size())]->SetLocalPosition({pick(-40, 40), pick(-2, 2), pick(-40, 120)}); },
      [&] { holders[any(holders.size())]->SetLocalEulerAngles({0, pick(0, 360), 0}); },
      [&] { holders[any(holders.size())]->SetLocalScale(glm::vec3(pick(0.2f, 3))); },
      [&] { meshes[any(meshes.size())]->GetTransform().SetLocalPosition({pick(-60, 60), 0, pick(-30, 90)}); },
      [&] { meshes[any(meshes.size())]->GetTransform().SetParent(holders[any(holders.size())], pick(0, 1) < 0.5f); },
      [&] { meshes[any(meshes.size())]->GetTransform().SetParent(nullptr); },
      [&] { meshes[any(meshes.size())]->SetPrimitive(static_cast<PrimitiveType>(any(4))); },
      [&] {
        GameObject& go = meshes[any(meshes.size())]->GetGameObject();
        go.SetActive(!go.ActiveSelf());
      },
      [&] { addMesh(holders[any(holders.size())]); },
      [&] {
        size_t i = any(meshes.size());
        Object::Destroy(&meshes[i]->GetGameObject());
        meshes.erase(meshes.begin() + static_cast<std::ptrdiff_t>(i));
      },
  };
  for (int frameNo = 0; frameNo < 300 && meshes.size() > 4; ++frameNo) {
    for (int k = 0; k < 3; ++k) changes[any(std::size(changes))]();
    host.Step();  // gathers with the groups as they were kept
    const auto kept = drawn(rs.LastFrame());
    const int keptCulled = rs.LastFrame().culledMeshes;
    for (MeshRenderer* mr : meshes) {  // every group made afresh
      if (!mr->IsActiveAndEnabled()) continue;
      mr->SetEnabled(false);
      mr->SetEnabled(true);
    }
    rs.Gather(frame, Screen::Width(), Screen::Height());
    ASSERT_EQ(kept, drawn(frame)) << "frame " << frameNo;
    ASSERT_EQ(keptCulled, frame.culledMeshes) << "frame " << frameNo;
  }
}

TEST_F(RenderSystemTest, OpaqueGroupedByMeshAndSeeThroughSortedBackToFront) {
  MakeMesh("box1", PrimitiveType::Box, {0, 0, 1});
  MakeMesh("ball", PrimitiveType::Sphere, {0, 0, 2});
  MakeMesh("box2", PrimitiveType::Box, {0, 0, 3});
  auto* nearGlass = MakeMesh("near", PrimitiveType::Box, {0, 0, 1}, {1, 1, 1, 0.5f});
  MakeMesh("far", PrimitiveType::Box, {0, 0, 30}, {1, 1, 1, 0.5f});
  auto* front = MakeMesh("front", PrimitiveType::Box, {0, 0, 40}, {1, 1, 1, 0.5f});
  front->SetSortingOrder(5);  // sorting order beats distance
  MakeMesh("invisible", PrimitiveType::Box, {0, 0, 1}, {1, 1, 1, 0});
  host.Step();
  rs.Gather(frame, 540, 960);

  ASSERT_EQ(frame.opaque.size(), 3u);
  EXPECT_EQ(frame.opaque[0].mesh, frame.opaque[1].mesh);  // the two boxes share one instanced draw
  EXPECT_NE(frame.opaque[1].mesh, frame.opaque[2].mesh);
  ASSERT_EQ(frame.transparent.size(), 3u);
  EXPECT_GT(frame.transparent[0].distance, frame.transparent[1].distance);
  EXPECT_EQ(frame.transparent[1].model[3].z, nearGlass->GetTransform().Position().z);
  EXPECT_EQ(frame.transparent[2].sortingOrder, 5);
}

TEST_F(RenderSystemTest, LightAndSettingsComeFromTheScene) {
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(frame.lighting.color, glm::vec3(0));  // no sun: ambient only

  auto* sun = GameObject::Create("Sun");
  sun->GetTransform().SetEulerAngles({90, 0, 0});  // straight down
  auto* light = sun->AddComponent<Light>();
  light->color = {1, 0.5f, 0.25f, 1};
  light->intensity = 2;
  auto* settings = GameObject::Create("Look")->AddComponent<RenderSettings>();
  settings->fogStart = 10;
  settings->fogEnd = 5;  // inverted range must not divide by zero in the shader
  settings->ambientColor = {0.1f, 0.2f, 0.3f, 1};
  host.Step();
  rs.Gather(frame, 540, 960);

  EXPECT_NEAR(frame.lighting.direction.y, -1.0f, 1e-5f);
  EXPECT_EQ(frame.lighting.color, glm::vec3(2, 1, 0.5f));
  EXPECT_EQ(frame.lighting.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(frame.lighting.fog);
  EXPECT_GT(frame.lighting.fogEnd, frame.lighting.fogStart);
}

TEST_F(RenderSystemTest, GatherersAddInOrderAndParticlesSortBackToFront) {
  std::vector<int> calls;
  int late = rs.AddGatherer(20, [&](RenderFrame& f) {
    calls.push_back(20);
    f.particles.push_back({ParticleBlend::Additive, {}, 0, 2.0f, {}});
  });
  rs.AddGatherer(10, [&](RenderFrame& f) {
    calls.push_back(10);
    f.particles.push_back({ParticleBlend::Alpha, {}, 0, 9.0f, {}});
    f.particles.push_back({ParticleBlend::Alpha, {}, -1, 1.0f, {}});
  });
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(calls, (std::vector<int>{10, 20}));
  ASSERT_EQ(frame.particles.size(), 3u);
  EXPECT_EQ(frame.particles[0].sortingOrder, -1);
  EXPECT_EQ(frame.particles[1].distance, 9.0f);
  EXPECT_EQ(frame.particles[2].distance, 2.0f);

  rs.RemoveGatherer(late);
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(frame.particles.size(), 2u);
}

// Headless frames are gathered through the null device, which counts what it was given; a backend
// installed in its place gets the frames instead, and with none at all nothing is gathered.
TEST_F(RenderSystemTest, HeadlessFramesAreGatheredThroughTheNullDevice) {
  MakeMesh("box", PrimitiveType::Box, {0, 0, 5});
  host.Step();
  ASSERT_NE(rs.Backend(), nullptr);
  EXPECT_EQ(rs.LastFrame().opaque.size(), 1u);
  EXPECT_EQ(rs.LastStats().meshDraws, 1);
  EXPECT_EQ(rs.LastStats().triangles, 12);
  EXPECT_EQ(rs.LastStats().drawCalls, 0);

  RenderBackend* null = rs.Backend();
  RecordingBackend backend;
  rs.SetBackend(&backend);
  host.Step();
  rs.SetBackend(nullptr);
  MakeMesh("another", PrimitiveType::Box, {0, 0, 6});
  host.Step();
  EXPECT_EQ(backend.frames, 1);
  EXPECT_EQ(backend.opaque, 1u);
  EXPECT_EQ(rs.LastStats().drawCalls, 7);
  EXPECT_EQ(rs.LastFrame().opaque.size(), 1u) << "nothing is gathered without a device";
  rs.SetBackend(null);
}

TEST_F(RenderSystemTest, LiveParticlesBecomeWorldSpaceQuads) {
  auto* go = GameObject::Create("fx");
  go->GetTransform().SetPosition({10, 0, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->simulationSpace = ParticleSimulationSpace::Local;
  ps->startSpeed = 0;
  ps->shapeRadius = 0;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 5}};
  ps->blendMode = ParticleBlendMode::Additive;
  ps->SetSortingOrder(3);
  ps->Play();
  host.RunFrames(2);
  ASSERT_GT(ps->ParticleCount(), 0);
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.particles.size(), 1u);
  const ParticleDraw& d = frame.particles[0];
  EXPECT_EQ(d.blend, ParticleBlend::Additive);
  EXPECT_EQ(d.sortingOrder, 3);
  ASSERT_EQ(d.quads.size(), static_cast<size_t>(ps->ParticleCount()));
  EXPECT_NEAR(d.quads[0].position.x, 10.0f, 1e-4f);  // local particles follow their emitter

  go->SetActive(false);
  rs.Gather(frame, 540, 960);
  EXPECT_TRUE(frame.particles.empty());
}

TEST_F(RenderSystemTest, MeshAssetsAreSharedAndGetNormalsWhenTheFileHasNone) {
  auto asset = std::make_shared<engine::Mesh>();
  asset->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
  asset->indices = {0, 2, 1, 0, 1, 9};  // the second triangle names a vertex that is not there
  auto* a = MakeMesh("a", PrimitiveType::Box, {0, 0, 5});
  auto* b = MakeMesh("b", PrimitiveType::Sphere, {0, 0, 5});
  a->SetMeshAsset(asset);
  b->SetMeshAsset(asset);
  const MeshData* mesh = a->Mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh, b->Mesh());
  EXPECT_EQ(mesh->TriangleCount(), 1u);
  EXPECT_NEAR(std::abs(mesh->vertices[0].normal.y), 1.0f, 1e-5f);
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.opaque.size(), 2u);
  EXPECT_EQ(frame.opaque[0].mesh, frame.opaque[1].mesh);  // one instanced draw
}

TEST_F(RenderSystemTest, DebrisFadesAsItComesAtTheCameraAndTheRimReachesTheDraw) {
  // No camera: the default eye at (0, 5, -7).
  auto debris = [&](const char* name, glm::vec3 pos) {
    MeshRenderer* mr = MakeMesh(name, PrimitiveType::Box, pos, {1, 0, 0, 1});
    mr->GetMaterial().fadeNearCamera = true;
    return mr;
  };
  debris("atTheLens", {0, 5, -6});      // 1 from the eye: gone
  debris("halfway", {0, 5, -3.75f});    // 3.25 from the eye: see-through
  debris("onTheRoad", {0, 0, 10});      // far: whole
  MakeMesh("wall", PrimitiveType::Box, {0, 5, -6})->GetMaterial().rim = {0.1f, 0.1f, 0.3f, 0.8f};
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.opaque.size(), 2u);  // the wall (not debris) and the far piece
  ASSERT_EQ(frame.transparent.size(), 1u);
  EXPECT_NEAR(frame.transparent[0].color.w, NearFade::Alpha(3.25f), 1e-4f);
  EXPECT_GT(frame.transparent[0].color.w, 0.2f);
  EXPECT_LT(frame.transparent[0].color.w, 0.8f);
  int rims = 0;
  for (const MeshDraw& d : frame.opaque) rims += d.rim == glm::vec4(0.1f, 0.1f, 0.3f, 0.8f);
  EXPECT_EQ(rims, 1);
}

// Neighbouring see-through draws of one mesh and shading become one instanced run; a mesh between
// them that covers the later one parts the run, so back to front still holds. Batching off gives
// each its own call.
TEST_F(RenderSystemTest, NeighbouringSeeThroughDrawsOfOneMeshShareARun) {
  const Color glass{1, 1, 1, 0.5f};
  for (float z : {30.0f, 25.0f, 20.0f}) MakeMesh("far box", PrimitiveType::Box, {0, 0, z}, glass);
  MakeMesh("ball", PrimitiveType::Sphere, {0, 0, 15}, glass)->GetTransform().SetLocalScale(glm::vec3(8));
  MakeMesh("near box", PrimitiveType::Box, {0, 0, 10}, glass);
  MakeMesh("unlit box", PrimitiveType::Box, {0, 0, 5}, glass)->GetMaterial().shading = Shading::Unlit;
  MakeMesh("solid", PrimitiveType::Box, {0, 0, 8});
  MakeMesh("solid", PrimitiveType::Box, {1, 0, 8});
  host.Step();
  auto runs = [](const std::vector<MeshRun>& r) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const MeshRun& m : r) out.emplace_back(m.first, m.count);
    return out;
  };
  using Runs = std::vector<std::pair<uint32_t, uint32_t>>;

  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.transparent.size(), 6u);
  EXPECT_EQ(runs(frame.transparentRuns), (Runs{{0, 3}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(runs(frame.opaqueRuns), (Runs{{0, 2}}));

  rs.SetBatching(false);
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(runs(frame.transparentRuns), (Runs{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(runs(frame.opaqueRuns), (Runs{{0, 2}})) << "opaque meshes were always instanced";
  rs.SetBatching(true);
}

// A round primitive a few pixels across draws with the coarser mesh; near, or a box, it stays.
TEST_F(RenderSystemTest, SmallRoundShapesDrawWithFewerSides) {
  MakeMesh("far ball", PrimitiveType::Sphere, {0, 0, 150});
  MakeMesh("near ball", PrimitiveType::Sphere, {0, 0, 4});
  MakeMesh("far box", PrimitiveType::Box, {0, 0, 150});
  MakeMesh("far glass ball", PrimitiveType::Capsule, {0, 0, 150}, {1, 1, 1, 0.5f});
  auto* big = MakeMesh("far big ball", PrimitiveType::Sphere, {0, 0, 150});
  big->GetTransform().SetLocalScale(glm::vec3(20));
  host.Step();
  rs.Gather(frame, 540, 960);
  const MeshData& sphere = PrimitiveMesh(PrimitiveType::Sphere);
  int coarse = 0, fine = 0;
  for (const MeshDraw& d : frame.opaque) {
    if (d.mesh == CoarserMesh(&sphere)) ++coarse;
    if (d.mesh == &sphere) ++fine;
  }
  EXPECT_EQ(coarse, 1);
  EXPECT_EQ(fine, 2) << "the near ball and the big one keep every side";
  EXPECT_LT(CoarserMesh(&sphere)->TriangleCount(), sphere.TriangleCount());
  ASSERT_EQ(frame.transparent.size(), 1u);
  EXPECT_EQ(frame.transparent[0].mesh, CoarserMesh(&PrimitiveMesh(PrimitiveType::Capsule)));
  EXPECT_EQ(CoarserMesh(&PrimitiveMesh(PrimitiveType::Box)), nullptr);

  rs.SetLevelOfDetail(false);
  rs.Gather(frame, 540, 960);
  for (const MeshDraw& d : frame.opaque) EXPECT_NE(d.mesh, CoarserMesh(&sphere)) << "switched off, every ball is whole";
  rs.SetLevelOfDetail(true);
}

// See-through draws of one mesh on different parts of the screen join one run across a draw in
// between that covers neither; what overlaps keeps its order (the test above).
TEST_F(RenderSystemTest, SeeThroughDrawsApartOnScreenJoinAcrossOthers) {
  const Color glass{1, 1, 1, 0.5f};
  MakeMesh("left far", PrimitiveType::Box, {-3, 0, 20}, glass);
  MakeMesh("ball", PrimitiveType::Sphere, {0, 0, 18}, glass);
  MakeMesh("right near", PrimitiveType::Box, {3, 0, 16}, glass);
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.transparent.size(), 3u);
  ASSERT_EQ(frame.transparentRuns.size(), 2u);
  EXPECT_EQ(frame.transparentRuns[0].count, 2u);
  EXPECT_EQ(frame.transparent[0].mesh, frame.transparent[1].mesh);
  EXPECT_GT(frame.transparent[0].distance, frame.transparent[1].distance) << "a run keeps back to front";
  EXPECT_EQ(frame.transparent[2].mesh, &PrimitiveMesh(PrimitiveType::Sphere));

  rs.SetBatching(false);
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(frame.transparentRuns.size(), 3u);
  rs.SetBatching(true);
}

// Many draws of a few meshes and shadings: each list comes out whole and in its order, each draw
// keeping its own place and colour.
TEST_F(RenderSystemTest, BigListsSortWithEveryDrawIntact) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-4.0f, 4.0f), depth(3.0f, 60.0f);
  const PrimitiveType types[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder};
  for (int i = 0; i < 300; ++i) {
    const float alpha = i % 3 == 0 ? 0.5f : 1.0f;
    auto* mr = MakeMesh("thing", types[i % 3], {coord(rng), coord(rng), depth(rng)},
                        {static_cast<float>(i) / 300.0f, 1, 1, alpha});
    if (i % 4 == 0) mr->GetMaterial().shading = Shading::Unlit;
    if (i % 7 == 0) mr->SetSortingOrder(i % 2);
  }
  host.Step();
  // A draw is known by its colour and place, which gathering copies from its renderer.
  auto ids = [](const std::vector<MeshDraw>& list) {
    std::vector<std::tuple<float, float, float>> out;
    for (const MeshDraw& d : list) out.emplace_back(d.color.x, d.model[3].x, d.model[3].z);
    std::sort(out.begin(), out.end());
    return out;
  };
  for (bool batching : {true, false}) {
    SCOPED_TRACE(batching ? "batching" : "no batching");
    rs.SetBatching(batching);
    rs.Gather(frame, 540, 960);
    ASSERT_GT(frame.opaque.size(), 50u);
    ASSERT_GT(frame.transparent.size(), 20u);
    for (const MeshDraw& d : frame.opaque) EXPECT_EQ(d.color.w, 1.0f);
    std::vector<int> drawnBy(frame.opaque.size(), 0);  // runs may be laid out in any order
    float lastFirst = -1;
    for (const MeshRun& run : frame.opaqueRuns) {
      const MeshDraw& first = frame.opaque[run.first];
      for (uint32_t k = run.first; k < run.first + run.count; ++k) ++drawnBy[k];
      if (batching) {
        EXPECT_GE(first.distance, lastFirst) << "runs near to far";
      }
      lastFirst = first.distance;
      for (uint32_t k = run.first + 1; k < run.first + run.count; ++k) {
        EXPECT_EQ(frame.opaque[k].mesh, first.mesh);
        EXPECT_EQ(frame.opaque[k].shading, first.shading);
        if (batching) {
          EXPECT_GE(frame.opaque[k].distance, frame.opaque[k - 1].distance);
        }
      }
    }
    EXPECT_EQ(std::count(drawnBy.begin(), drawnBy.end(), 1), static_cast<long>(drawnBy.size())) << "each draw in one run";
    if (!batching)
      for (size_t k = 1; k < frame.transparent.size(); ++k) {
        const MeshDraw& a = frame.transparent[k - 1];
        const MeshDraw& b = frame.transparent[k];
        EXPECT_TRUE(a.sortingOrder < b.sortingOrder || (a.sortingOrder == b.sortingOrder && a.distance >= b.distance));
      }
    // Nothing lost or doubled, whatever the order.
    const auto opaqueIds = ids(frame.opaque), seeThroughIds = ids(frame.transparent);
    EXPECT_EQ(std::adjacent_find(opaqueIds.begin(), opaqueIds.end()), opaqueIds.end());
    EXPECT_EQ(std::adjacent_find(seeThroughIds.begin(), seeThroughIds.end()), seeThroughIds.end());
    for (const MeshDraw& d : frame.transparent) EXPECT_EQ(d.color.w, 0.5f);
  }
  rs.SetBatching(true);
}

// The lists come out in the order sorts of whole draws give, ties included: pairs mirrored across
// the view lie at one distance. Without batching (and for see-through draws) ties fall as the
// sorts of whole draws leave them; with batching opaque ties keep the order they were made in.
TEST_F(RenderSystemTest, DrawsSortAsWholeDrawsWouldTiesIncluded) {
  rs.SetCulling(false);  // every renderer drawn, in the order they were made
  struct Made {
    float id;
    uint64_t meshId;
    int shading;
    int sortingOrder;
    float distance;
  };
  std::vector<Made> opaque, seeThrough;
  const PrimitiveType types[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder};
  const glm::vec3 eye(0, 5, -7);  // the default view, with no camera in the scene
  for (int i = 0; i < 120; ++i) {
    const bool clear = i % 4 == 3;
    const float x = static_cast<float>(i % 5) - 2.0f;  // -2 .. 2: mirrored pairs
    const glm::vec3 pos(x, static_cast<float>((i / 5) % 3), 4.0f + static_cast<float>(i / 10) * 2.0f);
    const float id = static_cast<float>(i + 1) / 256.0f;
    MeshRenderer* mr = MakeMesh("m", types[(i / 5) % 3], pos, {id, 0, 0, clear ? 0.5f : 1.0f});
    if (i % 6 == 0) mr->GetMaterial().shading = Shading::Smooth;
    if (clear && i % 8 == 3) mr->SetSortingOrder(1);
    (clear ? seeThrough : opaque)
        .push_back({id, PrimitiveMesh(types[(i / 5) % 3]).id, static_cast<int>(mr->GetMaterial().shading),
                    mr->SortingOrder(), glm::length(pos - eye)});
  }
  host.Step();
  for (bool batching : {true, false}) {
    SCOPED_TRACE(batching ? "batching" : "no batching");
    rs.SetBatching(batching);
    rs.Gather(frame, 540, 960);

    std::vector<Made> keys = opaque;
    auto byKind = [](const Made& a, const Made& b) {
      return a.meshId != b.meshId ? a.meshId < b.meshId : a.shading < b.shading;
    };
    if (batching)
      std::stable_sort(keys.begin(), keys.end(), byKind);
    else
      std::sort(keys.begin(), keys.end(), byKind);
    std::vector<MeshRun> runs;
    for (size_t i = 0; i < keys.size();) {
      size_t j = i + 1;
      while (j < keys.size() && keys[j].meshId == keys[i].meshId && keys[j].shading == keys[i].shading) ++j;
      runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i)});
      i = j;
    }
    if (batching) {
      for (const MeshRun& run : runs)
        std::stable_sort(keys.begin() + run.first, keys.begin() + run.first + run.count,
                         [](const Made& a, const Made& b) { return a.distance < b.distance; });
      std::stable_sort(runs.begin(), runs.end(),
                       [&](const MeshRun& a, const MeshRun& b) { return keys[a.first].distance < keys[b.first].distance; });
    }
    ASSERT_EQ(frame.opaque.size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(frame.opaque[k].color.x, keys[k].id) << "opaque draw " << k;
    ASSERT_EQ(frame.opaqueRuns.size(), runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
      EXPECT_EQ(frame.opaqueRuns[r].first, runs[r].first);
      EXPECT_EQ(frame.opaqueRuns[r].count, runs[r].count);
    }
    if (batching) continue;  // see-through runs then join across the order
    keys = seeThrough;
    std::sort(keys.begin(), keys.end(), [](const Made& a, const Made& b) {
      return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.distance > b.distance;
    });
    ASSERT_EQ(frame.transparent.size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(frame.transparent[k].color.x, keys[k].id) << "see-through draw " << k;
  }
}

// Whatever shortcuts the gather takes (a chunk wholly outside, or wholly inside, the view), a mesh
// is drawn exactly when its own box reaches into the view. Boxes within a hair of a plane are left
// to the gather's own rounding.
TEST_F(RenderSystemTest, DrawnExactlyWhenItsOwnBoxReachesIntoTheView) {
  std::mt19937 rng(99);
  auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<MeshRenderer*> meshes;
  for (int c = 0; c < 30; ++c) {
    Transform& chunk = GameObject::Create("chunk")->GetTransform();
    const float spread = c % 3 == 0 ? 1.0f : 12.0f;  // some chunks small enough to lie wholly inside
    chunk.SetLocalPosition({pick(-15, 15), pick(-2, 4), pick(0, 80)});
    if (c % 4 == 1) chunk.SetLocalEulerAngles({0, pick(0, 360), 0});
    for (int m = 0; m < 8; ++m) {
      auto* mr = GameObject::Create("m", &chunk)->AddComponent<MeshRenderer>();
      mr->SetPrimitive(m % 2 ? PrimitiveType::Sphere : PrimitiveType::Box);
      mr->GetTransform().SetLocalPosition({pick(-spread, spread), pick(-1, 1), pick(-spread, spread)});
      mr->GetTransform().SetLocalScale(glm::vec3(pick(0.3f, 2)));
      meshes.push_back(mr);
    }
  }
  host.Step();
  rs.Gather(frame, 540, 960);
  const glm::dmat4 clip = glm::dmat4(frame.camera.projection) * glm::dmat4(frame.camera.view);
  const glm::dmat4 rows = glm::transpose(clip);
  const glm::dvec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  std::vector<glm::vec3> drawn;
  for (const auto* list : {&frame.opaque, &frame.transparent})
    for (const MeshDraw& d : *list) drawn.emplace_back(d.model[3]);
  int inside = 0, outside = 0;
  for (MeshRenderer* mr : meshes) {
    const glm::dmat4 model(mr->GetTransform().LocalToWorld());
    const MeshData::Box& box = mr->Mesh()->LocalBox();
    const glm::dvec3 c(model * glm::dvec4(glm::dvec3(box.center), 1.0));
    const glm::dmat3 axes(model);
    const glm::dvec3 e = glm::abs(axes[0]) * double(box.extent.x) + glm::abs(axes[1]) * double(box.extent.y) +
                         glm::abs(axes[2]) * double(box.extent.z);
    double worst = 1e300;  // the box's reach past the plane it lies furthest behind
    for (const glm::dvec4& p : planes) {
      const glm::dvec3 n(p);
      worst = std::min(worst, (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e)) / glm::length(n));
    }
    if (std::abs(worst) < 1e-3) continue;
    const bool isDrawn = std::find(drawn.begin(), drawn.end(), glm::vec3(model[3])) != drawn.end();
    EXPECT_EQ(isDrawn, worst > 0) << "mesh at " << model[3].x << ", " << model[3].y << ", " << model[3].z;
    (worst > 0 ? inside : outside)++;
  }
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);
}

// A frame with more kinds of mesh than the kind table first holds still puts each kind in one run.
TEST_F(RenderSystemTest, ManyKindsOfMeshEachDrawAsOneRun) {
  rs.SetCulling(false);
  std::vector<std::shared_ptr<const MeshData>> kinds;
  for (int k = 0; k < 150; ++k) kinds.push_back(std::make_shared<MeshData>(BuildPrimitive(PrimitiveType::Box)));
  for (int i = 0; i < 300; ++i)
    MakeMesh("m", PrimitiveType::Box, {static_cast<float>(i % 10), 0, static_cast<float>(i / 10)})
        ->SetMesh(kinds[static_cast<size_t>(i % 150)]);
  host.Step();
  for (bool batching : {true, false}) {
    rs.SetBatching(batching);
    rs.Gather(frame, 540, 960);
    ASSERT_EQ(frame.opaqueRuns.size(), 150u);
    for (const MeshRun& run : frame.opaqueRuns) {
      ASSERT_EQ(run.count, 2u);
      EXPECT_EQ(frame.opaque[run.first].mesh, frame.opaque[run.first + 1].mesh);
    }
  }
}
