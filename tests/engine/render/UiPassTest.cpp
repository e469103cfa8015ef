#include <gtest/gtest.h>

#include "engine/assets/Texture.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class UiPass : public testing::Test {
 protected:
  UiPass() : host([] {
      EngineConfig c;
      c.screenWidth = 540;
      c.screenHeight = 960;
      return c;
    }()) {}

  // A screen canvas laid out for 1080 x 1920, shown at 540 x 960.
  Transform* MakeCanvas(const char* name, int sortingOrder) {
    auto* go = GameObject::Create<RectTransform>(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    return &go->GetTransform();
  }
  Image* MakeImage(Transform* canvas, glm::vec2 lowerLeft, glm::vec2 size) {
    auto* go = GameObject::Create<RectTransform>("image", canvas);
    auto& r = RectTransform::Of(*go);
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(lowerLeft);
    return go->AddComponent<Image>();
  }

  HeadlessHost host;
  RenderSystem& rs = host.GetEngine().System<RenderSystem>();
  RenderFrame frame;
};

}  // namespace

// Canvases draw in sorting order. Runs of one texture and material share a draw, also when
// other widgets sit between them, as long as nothing drawn in between overlaps them.
TEST_F(UiPass, BatchesByTextureAndMaterialWithoutChangingWhatOverlaps) {
  Texture atlas(2, 2, std::vector<uint8_t>(16, 255));
  Transform* top = MakeCanvas("top", 5);
  Transform* bottom = MakeCanvas("bottom", 0);
  Image* over = MakeImage(top, {0, 0}, {100, 100});
  MakeImage(top, {200, 0}, {100, 100});
  MakeImage(bottom, {0, 400}, {100, 100})->material = UIMaterial::Grey;
  MakeImage(bottom, {0, 600}, {100, 100});
  Image* textured = MakeImage(bottom, {0, 800}, {100, 100});
  textured->SetFrame({&atlas, {0, 0, 1, 1}, {2, 2}, 100});
  host.Step();

  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 3u);
  EXPECT_EQ(frame.uiBatches[0].material, UiMaterial::Grey);
  EXPECT_EQ(frame.uiBatches[1].texture.id, 0u);
  EXPECT_EQ(frame.uiBatches[1].vertexCount, 18u);  // the plain images of both canvases in one draw
  EXPECT_NE(frame.uiBatches[2].texture.id, 0u);
  EXPECT_EQ(frame.uiBatches[2].texture.width, 2);
  EXPECT_EQ(frame.uiVertices.size(), 5u * 6u);

  // Reference units become pixels: the grey image's corner lands at (0, 200) on a 540 x 960 screen.
  glm::vec2 lo(1e9f);
  for (uint32_t i = 0; i < 6; ++i) lo = glm::min(lo, frame.uiVertices[frame.uiBatches[0].firstVertex + i].position);
  EXPECT_NEAR(lo.x, 0.0f, 1e-3f);
  EXPECT_NEAR(lo.y, 200.0f, 1e-3f);

  // On top of the textured image, the top canvas's images must come after it.
  RectTransform::Of(over->GetGameObject()).SetAnchoredPosition({0, 800});
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 4u);
  EXPECT_NE(frame.uiBatches[2].texture.id, 0u);
  EXPECT_EQ(frame.uiBatches[3].texture.id, 0u);
  EXPECT_EQ(frame.uiBatches[3].vertexCount, 12u);
}
