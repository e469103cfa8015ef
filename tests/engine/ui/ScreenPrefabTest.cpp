/*
 * Loads screens and sprites by address from a fixture folder and checks the live objects they
 * become. PrefabScene adds that folder and a loader to the shared test scene, and ShopScreen is
 * the component the shop file is expected to carry. The tests follow a screen from file through
 * linked fields and taps to the quads it draws, then cover a rejected file, sprite sizing and
 * frame animation.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/ui/AnimatedWidget.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLinker.h"

namespace {

class ShopScreen : public engine::Behaviour, public engine::WidgetOwner {
  ENGINE_COMPONENT(ShopScreen)
  ENGINE_WIDGETS(ui_BuyBtn, ui_Price, ui_Panel, ui_Fill)
 public:
  engine::Ref<engine::Button> ui_BuyBtn;
  engine::Ref<engine::Text> ui_Price;
  engine::Ref<engine::CanvasGroup> ui_Panel;
  engine::Ref<engine::Image> ui_Fill;
};
// The shop test never adds this component itself, it only looks it up on the loaded object, so the
// loader has to be able to create it from the file.
ENGINE_REGISTER_COMPONENT(ShopScreen);

struct PrefabScene : uitest::Scene {
  // The literals are joined at compile time, so the macro must be a string literal. Addresses such
  // as "Screens/Shop.prefab" are resolved under this folder.
  PrefabScene() : uitest::Scene(1080, 1920, RUNNER_TEST_FIXTURES "/ui") {}
  engine::AssetLoader& Loader() { return engine::Engine::Current().System<engine::AssetLoader>(); }
};

}  // namespace

TEST(ScreenPrefab, BuildsNamedWidgetsThatLinkAndDraw) {
  PrefabScene s;
  engine::GameObject* shop = s.Loader().InstantiateNow("Screens/Shop.prefab", &s.Root());
  ASSERT_NE(shop, nullptr);
  auto* screen = shop->GetComponent<ShopScreen>();
  ASSERT_NE(screen, nullptr);
  // The field names already start with "ui_". The result is the number of fields linked, so a
  // widget missing from the file shows up as less than 4.
  EXPECT_EQ(engine::LinkWidgets(*shop, *screen, "ui_", ""), 4);
  ASSERT_TRUE(screen->ui_BuyBtn && screen->ui_Price && screen->ui_Panel && screen->ui_Fill);
  EXPECT_EQ(screen->ui_Price->GetText(), "100 coins");
  EXPECT_EQ(screen->ui_Price->alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(screen->ui_Fill->FillAmount(), 0.25f);
  EXPECT_EQ(shop->GetComponent<engine::Canvas>()->sortingOrder, 300);

  // The panel starts hidden; shown, its button is where the file put it and clicks.
  int clicks = 0;
  screen->ui_BuyBtn->onClick.Connect([&] { ++clicks; });
  // At 1080 x 1920 the canvas scale is 1, so layout units and touch pixels have the same numbers.
  s.Tap({540, 860});
  EXPECT_EQ(clicks, 0);
  screen->ui_Panel->GetGameObject().SetActive(true);
  s.Tap({540, 860});
  EXPECT_EQ(clicks, 1);

  std::vector<engine::UIDrawList> lists;
  engine::UISystem::Get().BuildDrawLists(lists);
  ASSERT_EQ(lists.size(), 2u);
  const engine::UIDrawList& popup = lists[1];
  EXPECT_EQ(popup.sortingOrder, 300);
  // Sliced panel (9 quads), button, the text's glyphs (a box each but for the blank), the fill.
  EXPECT_EQ(popup.QuadCount(), 9u + 1u + 8u + 1u);
  ASSERT_FALSE(popup.commands.empty());
  EXPECT_NE(popup.commands[0].texture, nullptr);
  EXPECT_NEAR(popup.vertices[0].color.w, 0.8f * 0.5f, 1e-3f);
}

TEST(ScreenPrefab, BrokenScreenFileIsRejectedWithItsFault) {
  PrefabScene s;
  // The capture has to exist before the load, or the loader's message is logged with nothing
  // collecting it.
  engine::LogCapture capture;
  EXPECT_EQ(s.Loader().InstantiateNow("Screens/Broken.prefab", &s.Root()), nullptr);
  bool named = false;
  for (const auto& r : capture.Records())
    named = named || (r.message.find("Broken.prefab") != std::string::npos && r.message.find("fillMethod") != std::string::npos);
  EXPECT_TRUE(named);
  // A failed load must also leave no half-built objects under the parent it was given.
  EXPECT_EQ(s.Root().ChildCount(), 0);
}

TEST(ImageSprite, NativeSizeUsesPixelsPerUnitAndSlicedKeepsBorders) {
  PrefabScene s;
  auto sprite = s.Loader().LoadNow<engine::Sprite>("UI/panel.sprite");
  ASSERT_TRUE(sprite);
  auto* go = s.Box("Panel", {540, 960}, {10, 10});
  auto* image = go->GetComponent<engine::Image>();
  image->SetSprite(sprite);
  image->SetNativeSize();  // 8 x 4 pixels at 50 per unit: 16 x 8 reference pixels
  EXPECT_EQ(engine::RectTransform::Of(*go).SizeDelta(), glm::vec2(16, 8));

  engine::RectTransform::Of(*go).SetSizeDelta({100, 50});
  image->type = engine::ImageType::Sliced;
  std::vector<engine::UIDrawList> lists;
  engine::UISystem::Get().BuildDrawLists(lists);
  ASSERT_EQ(lists[0].QuadCount(), 9u);
  // The lower-left corner piece is the border (2 x 1 pixels at 50 per unit: 4 x 2) whatever the size.
  const auto& v = lists[0].vertices;
  // Vertices 0 and 2 are opposite corners of the first quad, so their difference is that piece's
  // size.
  EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 4);
  EXPECT_FLOAT_EQ(v[2].position.y - v[0].position.y, 2);
  // The border takes 2 of the sprite's 8 pixels across, so its inner edge is at 2 / 8 = 0.25.
  EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
}

TEST(AnimatedWidget, LoopsSpriteFramesAndShowsAndHides) {
  PrefabScene s;
  auto* go = s.Box("Fx", {540, 960}, {100, 100});
  auto* anim = go->AddComponent<engine::AnimatedWidget>();
  for (const char* address : {"UI/panel.sprite", "UI/panel.png", "UI/panel.sprite"}) {
    engine::AssetRef<engine::Sprite> frame;
    frame.address = address;
    frame.asset = s.Loader().LoadNow<engine::Sprite>(address);
    anim->frames.push_back(frame);
  }
  anim->framesPerSecond = 10;
  // Each step is half of a 0.1 s sprite frame. Step 2 reaches 0.1 s and shows frame 1, step 4
  // reaches 0.2 s and shows frame 2, and step 6 reaches 0.3 s and wraps to 0.
  s.host.SetFrameDelta(0.05f);
  anim->Restart();
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    s.host.Step();
    seen.push_back(anim->CurrentFrame());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
  EXPECT_EQ(go->GetComponent<engine::Image>()->sprite.address, "UI/panel.png");
  engine::Time::SetTimeScale(0);  // real time by default: it plays while paused
  s.host.Step();
  s.host.Step();
  // Two more steps bring the widget from 0.4 s to 0.5 s, which is frame 2 of the second loop.
  EXPECT_EQ(anim->CurrentFrame(), 2);
  engine::Time::SetTimeScale(1);
  anim->Hide();
  EXPECT_FALSE(anim->IsShown());
  anim->Show();
  EXPECT_TRUE(anim->IsShown());
  EXPECT_EQ(anim->CurrentFrame(), 0);
}
