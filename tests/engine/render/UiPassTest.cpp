#include <gtest/gtest.h>

#include "engine/assets/Texture.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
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
// other widgets sit between them, as long as nothing drawn in between overlaps them (shown with
// the sprite pages off, so each texture is its own).
TEST_F(UiPass, BatchesByTextureAndMaterialWithoutChangingWhatOverlaps) {
  rs.SetBatching(false);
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

// Sprites of different images and plain rectangles draw from one page in one call, at the same
// pixels; coordinates that reach past an image (tiling) keep its own texture.
TEST_F(UiPass, SpritesDrawFromASharedPage) {
  std::vector<uint8_t> red(4 * 4 * 4), blue(8 * 2 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
  Texture redTexture(4, 4, red), blueTexture(8, 2, blue);
  Transform* canvas = MakeCanvas("canvas", 0);
  MakeImage(canvas, {0, 0}, {100, 100})->SetFrame({&redTexture, {0, 0, 1, 1}, {4, 4}, 100});
  MakeImage(canvas, {200, 0}, {100, 100})->SetFrame({&blueTexture, {0, 0, 1, 1}, {8, 2}, 100});
  MakeImage(canvas, {400, 0}, {100, 100});
  host.Step();

  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 1u);
  const TextureImage& page = frame.uiBatches[0].texture;
  ASSERT_NE(page.rgba, nullptr);
  // The middle of each quad reads its own colour from the page.
  auto colourAt = [&](uint32_t quad) {
    glm::vec2 uv(0);
    for (uint32_t k = 0; k < 6; ++k) uv += frame.uiVertices[quad * 6 + k].uv / 6.0f;
    int x = static_cast<int>(uv.x * static_cast<float>(page.width));
    int row = static_cast<int>((1.0f - uv.y) * static_cast<float>(page.height));
    const uint8_t* p = page.rgba + (static_cast<size_t>(row) * static_cast<size_t>(page.width) + static_cast<size_t>(x)) * 4;
    return glm::ivec4(p[0], p[1], p[2], p[3]);
  };
  EXPECT_EQ(colourAt(0), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(colourAt(1), glm::ivec4(0, 0, 255, 255));
  EXPECT_EQ(colourAt(2), glm::ivec4(255, 255, 255, 255));

  rs.SetBatching(false);
  rs.Gather(frame, 540, 960);
  EXPECT_EQ(frame.uiBatches.size(), 3u) << "with batching off each image draws from its own texture";

  rs.SetBatching(true);
  auto* tiled = GameObject::Create<RectTransform>("tiled", canvas)->AddComponent<RawImage>();
  tiled->texture.asset = std::make_shared<Texture>(4, 4, red);
  tiled->uvRect = {0, 0, 3, 3};
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 2u);
  EXPECT_EQ(frame.uiBatches[1].texture.width, 4) << "a tiled image keeps its own texture";
}

namespace {
// The colour the page holds under the middle of a quad of six vertices.
glm::ivec4 PageColourAt(const RenderFrame& frame, size_t batch, uint32_t quad) {
  const UiBatch& b = frame.uiBatches[batch];
  glm::vec2 uv(0);
  for (uint32_t k = 0; k < 6; ++k) uv += frame.uiVertices[b.firstVertex + quad * 6 + k].uv / 6.0f;
  const int x = static_cast<int>(uv.x * static_cast<float>(b.texture.width));
  const int row = static_cast<int>((1.0f - uv.y) * static_cast<float>(b.texture.height));
  const uint8_t* p = b.texture.rgba + (static_cast<size_t>(row) * static_cast<size_t>(b.texture.width) + static_cast<size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}
}  // namespace

// The pass is kept while its lists stand; images that change under an unchanged list (pixels
// arriving, pixels replaced) and a camera or screen that changes under a world-space canvas
// still show.
TEST_F(UiPass, KeptPassFollowsImagesAndView) {
  rs.SetBatching(false);
  Texture texture;  // pixels not there yet: draws as a plain rectangle, one draw with the other
  Transform* canvas = MakeCanvas("canvas", 0);
  MakeImage(canvas, {0, 0}, {100, 100})->SetFrame({&texture, {0, 0, 1, 1}, {4, 4}, 100});
  MakeImage(canvas, {0, 0}, {100, 100});
  host.Step();
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 1u);
  const std::vector<UiVertex> first = frame.uiVertices;
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiVertices.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(frame.uiVertices[i].position, first[i].position);

  std::vector<uint8_t> red(4 * 4 * 4), blue(4 * 4 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = blue[i + 2] = blue[i + 3] = 255;
  texture = Texture(4, 4, red);
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 2u) << "pixels that arrive part the image from the plain one";
  EXPECT_EQ(frame.uiBatches[0].texture.width, 4);

  rs.SetBatching(true);
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 1u);
  EXPECT_EQ(PageColourAt(frame, 0, 0), glm::ivec4(255, 0, 0, 255));

  const uint32_t pageVersion = frame.uiBatches[0].texture.version;
  Texture replaced(4, 4, blue);
  replaced.gpuHandle = texture.gpuHandle;
  replaced.gpuVersion = texture.gpuVersion + 1;
  texture = std::move(replaced);
  rs.Gather(frame, 540, 960);
  ASSERT_EQ(frame.uiBatches.size(), 1u);
  EXPECT_GT(frame.uiBatches[0].texture.version, pageVersion) << "a device must hear of the new pixels";
  EXPECT_EQ(PageColourAt(frame, 0, 0), glm::ivec4(0, 0, 255, 255));

  // A world-space canvas in front of the default view, on a screen twice as large.
  auto* sign = GameObject::Create<RectTransform>("sign");
  sign->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  RectTransform::Of(*sign).SetSizeDelta({2, 2});
  sign->GetTransform().SetPosition({0, 1, 5});
  sign->AddComponent<Image>();
  host.Step();
  auto bounds = [&] {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const UiBatch& b : frame.uiBatches)
      for (uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i)
        if (frame.uiVertices[i].position.x > 150 || frame.uiVertices[i].position.y > 150) {  // not the screen image
          lo = glm::min(lo, frame.uiVertices[i].position);
          hi = glm::max(hi, frame.uiVertices[i].position);
        }
    return std::pair(lo, hi);
  };
  rs.Gather(frame, 540, 960);
  const auto small = bounds();
  ASSERT_LT(small.first.x, small.second.x);
  rs.Gather(frame, 1080, 1920);
  const auto large = bounds();
  EXPECT_NEAR(large.first.x, small.first.x * 2, 1e-2f);
  EXPECT_NEAR(large.second.y, small.second.y * 2, 1e-2f);
}
