/*
 * Checks that a screen's widget fields are filled by matching each field's name, its marker
 * replaced, against the names of objects below the screen. The first test builds a tree with
 * decoys in it, links once and compares every field with the object it should hold. The second
 * tries the naming rule alone. The order in which boxes are made matters, as the search goes depth
 * first.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetLinker.h"

namespace {

class BaseScreen : public engine::Behaviour, public engine::WidgetOwner {
  ENGINE_WIDGETS(ui_Close)
 public:
  engine::Ref<engine::Button> ui_Close;
};

class ShopScreen : public BaseScreen {
  // The parent class is named as well, so linking a ShopScreen also fills the inherited ui_Close.
  ENGINE_WIDGETS_EXTEND(BaseScreen, ui_BuyBtn, ui_Icon, ui_Panel, ui_Missing, mNotAWidget)
 public:
  engine::Ref<engine::Button> ui_BuyBtn;
  engine::Ref<engine::Image> ui_Icon;
  engine::Ref<engine::GameObject> ui_Panel;
  engine::Ref<engine::Button> ui_Missing;
  engine::Ref<engine::Image> mNotAWidget;
};

}  // namespace

TEST(WidgetLinker, FillsFieldsFromFirstDepthFirstMatch) {
  uitest::Scene s;
  auto* screenObject = s.Box("Shop", {540, 960}, {1080, 1920});
  auto* screen = screenObject->AddComponent<ShopScreen>();
  auto& root = screenObject->GetTransform();

  auto* panel = s.Box("Panel", {0, 0}, {10, 10}, &root);
  panel->SetActive(false);  // inactive objects are found too
  auto* buyDeep = s.Box("BuyBtn", {0, 0}, {10, 10}, &panel->GetTransform());
  auto* buyDeepBtn = buyDeep->AddComponent<engine::Button>();
  // Shallower than the other BuyBtn but later in a depth-first walk: a breadth-first search would
  // pick this one and fail the test.
  auto* buyLater = s.Box("BuyBtn", {0, 0}, {10, 10}, &root);
  buyLater->AddComponent<engine::Button>();
  // A same-named object without the wanted component is passed over.
  s.Box("Icon", {0, 0}, {10, 10}, &panel->GetTransform(), false);
  auto* icon = s.Box("Icon", {0, 0}, {10, 10}, &root);
  auto* close = s.Box("Close", {0, 0}, {10, 10}, &root)->AddComponent<engine::Button>();
  s.Box("NotAWidget", {0, 0}, {10, 10}, &root);

  // Lies outside the screen's tree and is set by hand before linking, which tells a field left
  // alone from one that was cleared.
  auto* keep = s.Box("Elsewhere", {0, 0}, {10, 10})->AddComponent<engine::Button>();
  screen->ui_Missing = keep;

  // Four links: ui_Close, ui_BuyBtn, ui_Icon and ui_Panel.
  int linked = engine::LinkWidgets(*screenObject, *screen, "ui_", "");
  EXPECT_EQ(linked, 4);
  EXPECT_EQ(screen->ui_BuyBtn.Get(), buyDeepBtn);
  EXPECT_EQ(screen->ui_Icon.Get(), icon->GetComponent<engine::Image>());
  EXPECT_EQ(screen->ui_Panel.Get(), panel);
  EXPECT_EQ(screen->ui_Close.Get(), close);
  EXPECT_EQ(screen->ui_Missing.Get(), keep);   // no match: kept
  EXPECT_FALSE(screen->mNotAWidget);           // no marker: not linked
}

TEST(WidgetLinker, NamesAreFieldNamesWithTheMarkerReplaced) {
  EXPECT_EQ(engine::WidgetObjectName("ui_BuyBtn", "ui_", ""), "BuyBtn");
  // Every occurrence of the marker is replaced, not just the leading one. An empty marker, as on
  // the next line, leaves the name whole and the replacement unused.
  EXPECT_EQ(engine::WidgetObjectName("ui_Buy_ui_Btn", "ui_", "w-"), "w-Buy_w-Btn");
  EXPECT_EQ(engine::WidgetObjectName("mIcon", "", "x"), "mIcon");
}
