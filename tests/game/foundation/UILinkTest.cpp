/*
 * Covers helpers that connect screen objects with code: filling a view's fields by object name,
 * telling whether a touch lies on the UI, and turning a world point into a canvas position. Each
 * test builds a small tree of objects in a headless engine. The two that measure positions fix the
 * screen at 1080 by 1920 and step a frame before relying on the canvas layout.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/AutoLinkUtil.h"
#include "game/foundation/BaseComponent.h"
#include "game/foundation/CheckUtil.h"
#include "game/foundation/Vector3Util.h"

namespace {

// All four fields are listed in the macro, so mNotAWidget is left out of linking only because its
// name lacks the "ui_" marker.
class ShopView : public game::BaseComponent, public engine::WidgetOwner {
  ENGINE_WIDGETS(ui_Icon, ui_Title, ui_Missing, mNotAWidget)
 public:
  engine::Ref<engine::Image> ui_Icon;
  engine::Ref<engine::GameObject> ui_Title;
  engine::Ref<engine::GameObject> ui_Missing;
  engine::Ref<engine::GameObject> mNotAWidget;
};

// Creates the object with a RectTransform, as UI layout needs; a null parent makes it a root.
engine::GameObject* Node(const char* name, engine::GameObject* parent) {
  return engine::GameObject::Create<engine::RectTransform>(name, parent ? &parent->GetTransform() : nullptr);
}

TEST(AutoLinkUtil, LinksMarkedFieldsToTheFirstSameNamedObjectDepthFirst) {
  engine::HeadlessHost host;
  auto* root = Node("Shop", nullptr);
  auto* panel = Node("Panel", root);
  auto* deepIcon = Node("Icon", panel);  // first in depth-first order, but without an image
  // Depth-first order visits this one before the later Icon directly under the root. The search
  // passes over the imageless parent and goes on below it.
  auto* deeperIcon = Node("Icon", deepIcon);
  deeperIcon->AddComponent<engine::Image>();
  auto* laterIcon = Node("Icon", root);
  laterIcon->AddComponent<engine::Image>();
  auto* title = Node("Title", panel);
  title->SetActive(false);
  Node("NotAWidget", root);
  auto* view = root->AddComponent<ShopView>();
  auto* keep = Node("Kept", root);
  // Set beforehand, so that a failed search which cleared the field would show.
  view->ui_Missing = keep;

  // The marker is cut off to get the object's name, so ui_Icon looks for "Icon". Two fields find a
  // match, Icon and Title.
  EXPECT_EQ(game::AutoLinkUtil::AutoLink(*view, "ui_"), 2);
  EXPECT_EQ(view->ui_Icon.Get(), deeperIcon->GetComponent<engine::Image>());
  EXPECT_EQ(view->ui_Title.Get(), title);  // inactive objects count
  EXPECT_EQ(view->ui_Missing.Get(), keep);  // no match: unchanged
  EXPECT_TRUE(view->mNotAWidget.IsEmpty());  // no marker: not linked

  // Asking for the object itself needs no image, so the first Icon is the answer here. The next
  // two calls show that false leaves out inactive objects and that case matters.
  EXPECT_EQ(game::AutoLinkUtil::FindChild<engine::GameObject>(*root, "Icon", true), deepIcon);
  EXPECT_EQ(game::AutoLinkUtil::FindChild<engine::GameObject>(*root, "Title", false), nullptr);
  EXPECT_EQ(game::AutoLinkUtil::FindChild<engine::GameObject>(*root, "icon", true), nullptr);
}

TEST(CheckUtil, PointerOverUIFollowsTheFirstTouch) {
  engine::EngineConfig config;
  config.screenWidth = 1080;
  config.screenHeight = 1920;
  engine::HeadlessHost host(config);
  engine::Screen::SetSize(1080, 1920);
  auto* canvasObject = Node("Canvas", nullptr);
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::GraphicRaycaster>();
  auto* box = Node("Box", canvasObject);
  auto& rect = engine::RectTransform::Of(*box);
  // With both anchors in one corner, the anchored position counts in pixels from that corner,
  // which puts the box where the finger goes down.
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetSizeDelta({200, 200});
  rect.SetAnchoredPosition({300, 300});
  box->AddComponent<engine::Image>();
  host.Step();

  host.GetInput().InjectTouchDown(0, {300, 300});
  host.Step();
  EXPECT_TRUE(game::CheckUtil::IsPointerOverUI());
  // The same finger slides off the box without lifting, so the answer has to follow its current
  // position and not where it went down.
  host.GetInput().InjectTouchMove(0, {800, 1500});
  host.Step();
  EXPECT_FALSE(game::CheckUtil::IsPointerOverUI());
}

TEST(Vector3Util, WorldPointToCentredCanvasPosition) {
  engine::EngineConfig config;
  config.screenWidth = 1080;
  config.screenHeight = 1920;
  engine::HeadlessHost host(config);
  engine::Screen::SetSize(1080, 1920);
  auto* canvasObject = Node("Canvas", nullptr);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;  // 10 units high, 5.625 wide
  host.Step();
  ASSERT_EQ(canvas->Rect().Size(), glm::vec2(1080, 1920));

  glm::vec3 centre = game::Vector3Util::WorldToCanvasPosition(*camera, *canvas, {0, 0, 10});
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  // A quarter of the view's width and height from the centre: 1080 / 4 = 270 and 1920 / 4 = 480.
  // The origin is the canvas centre, and the point's depth of 10 is dropped to 0.
  glm::vec3 p = game::Vector3Util::WorldToCanvasPosition(*camera, *canvas, {5.625f / 4, 2.5f, 10});
  EXPECT_NEAR(p.x, 270, 1e-2);
  EXPECT_NEAR(p.y, 480, 1e-2);
  EXPECT_EQ(p.z, 0);
}

}  // namespace
