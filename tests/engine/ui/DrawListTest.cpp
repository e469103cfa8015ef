/*
 * Checks the vertices, commands and hit results the UI system makes from a small scene. The first
 * half measures filled images by area and bounds, then looks at canvas order, group alpha,
 * materials and clipping. The second half is about reuse: it builds lists, changes one widget,
 * builds again, and compares the result with lists populated from nothing. Version numbers tell
 * which canvas was rebuilt, so both a stale list and a needless rebuild fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "UITestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using engine::Image;

namespace {

// Area covered by a draw list's quads (each drawn as two triangles).
float Area(const engine::UIDrawList& list) {
  // Half the absolute cross product of two edges, so the winding of the triangle does not matter.
  auto tri = [](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  };
  float area = 0;
  // Four vertices make a quad, split along the diagonal from its first to its third vertex. A quad
  // collapsed to a triangle still measures correctly, as the empty half adds 0.
  for (size_t i = 0; i + 3 < list.vertices.size(); i += 4) {
    const auto& v = list.vertices;
    area += tri(v[i].position, v[i + 1].position, v[i + 2].position) +
            tri(v[i + 2].position, v[i + 3].position, v[i].position);
  }
  return area;
}

std::vector<engine::UIDrawList> Draw() {
  std::vector<engine::UIDrawList> lists;
  engine::UISystem::Get().BuildDrawLists(lists);
  return lists;
}

}  // namespace

// One filled image and the shape expected of it. The origin picks the side the fill grows from: 0
// is left or bottom, and 1 is right or top for the straight methods, while the radial method has 2
// for the top.
struct FillCase {
  engine::FillMethod method;
  int origin;
  float amount;
  float area;                // of a 200 x 100 image
  glm::vec2 boundsMin, boundsMax;  // in the image's own space (centred)
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, CoversTheFilledPart) {
  const FillCase& c = GetParam();
  uitest::Scene s;
  auto* go = s.Box("Bar", {540, 960}, {200, 100});
  auto* image = go->GetComponent<Image>();
  image->type = engine::ImageType::Filled;
  image->fillMethod = c.method;
  image->fillOrigin = c.origin;
  image->SetFillAmount(c.amount);
  auto lists = Draw();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_NEAR(Area(lists[0]), c.area, 0.5f);
  // An empty fill still yields a list but no vertices, so there are no bounds to compare.
  if (c.area == 0) return;
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& v : lists[0].vertices) {
    // The box is centred at (540, 960); subtracting that gives the image's own space.
    lo = glm::min(lo, glm::vec2(v.position) - glm::vec2(540, 960));
    hi = glm::max(hi, glm::vec2(v.position) - glm::vec2(540, 960));
  }
  EXPECT_NEAR(lo.x, c.boundsMin.x, 1e-3f);
  EXPECT_NEAR(lo.y, c.boundsMin.y, 1e-3f);
  EXPECT_NEAR(hi.x, c.boundsMax.x, 1e-3f);
  EXPECT_NEAR(hi.y, c.boundsMax.y, 1e-3f);
}

using FM = engine::FillMethod;
// Areas are the amount times 200 * 100, so a quarter is 5000. Horizontal from the left at 0.25 is
// 50 wide, x from -100 to -50. The radial sweep is stretched with the rectangle: an eighth reaches
// the corner and covers 100 * 50 / 2 = 2500, where a true 45 degrees would stop halfway along the
// bottom edge at 1250.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ImageFill,
    ::testing::Values(FillCase{FM::Horizontal, 0, 0.25f, 5000, {-100, -50}, {-50, 50}},
                      FillCase{FM::Horizontal, 1, 0.25f, 5000, {50, -50}, {100, 50}},
                      FillCase{FM::Vertical, 0, 0.5f, 10000, {-100, -50}, {100, 0}},
                      FillCase{FM::Vertical, 1, 0.0f, 0, {}, {}},
                      FillCase{FM::Radial360, 0, 1.0f, 20000, {-100, -50}, {100, 50}},
                      // A quarter turn clockwise from the bottom fills the lower-left quarter.
                      FillCase{FM::Radial360, 0, 0.25f, 5000, {-100, -50}, {0, 0}},
                      FillCase{FM::Radial360, 2, 0.5f, 10000, {0, -50}, {100, 50}},
                      // An eighth: the triangle from the bottom middle to the lower-left corner.
                      FillCase{FM::Radial360, 0, 0.125f, 2500, {-100, -50}, {0, 0}}));

TEST(ImageFill, AmountIsClamped) {
  uitest::Scene s;
  auto* image = s.Box("Bar", {540, 960}, {200, 100})->GetComponent<Image>();
  image->SetFillAmount(1.5f);
  EXPECT_EQ(image->FillAmount(), 1);
  image->SetFillAmount(-2);
  EXPECT_EQ(image->FillAmount(), 0);
}

TEST(DrawList, OrderAlphaMaterialAndClip) {
  uitest::Scene s;
  // Made before the hud but drawn after it: its canvas overrides sorting with order 400, which
  // puts it in a second list.
  auto* popup = s.Box("Popup", {540, 960}, {400, 400});
  auto* popupCanvas = popup->AddComponent<engine::Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 400;
  auto* hud = s.Box("Hud", {540, 960}, {1080, 1920});
  auto* group = hud->AddComponent<engine::CanvasGroup>();
  group->alpha = 0.5f;
  auto* icon = s.Box("Icon", {0, 0}, {100, 100}, &hud->GetTransform());
  auto* iconGroup = icon->AddComponent<engine::CanvasGroup>();
  iconGroup->alpha = 0.5f;
  icon->GetComponent<Image>()->material = engine::UIMaterial::Grey;
  hud->AddComponent<engine::RectMask>();
  auto* hidden = s.Box("Hidden", {0, 0}, {100, 100}, &hud->GetTransform());
  hidden->SetActive(false);

  auto lists = Draw();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].canvas, s.canvas);
  EXPECT_EQ(lists[1].canvas, popupCanvas);
  EXPECT_EQ(lists[1].sortingOrder, 400);
  // Root canvas: the hud, then its icon (alpha 0.5 x 0.5, grey, clipped by the hud).
  ASSERT_EQ(lists[0].QuadCount(), 2u);
  EXPECT_FLOAT_EQ(lists[0].vertices[0].color.w, 0.5f);
  // Vertex 4 opens the second quad, the icon's. Nested groups multiply, so its alpha is 0.5 * 0.5
  // = 0.25.
  EXPECT_FLOAT_EQ(lists[0].vertices[4].color.w, 0.25f);
  ASSERT_EQ(lists[0].commands.size(), 2u);
  EXPECT_EQ(lists[0].commands[1].material, engine::UIMaterial::Grey);
  EXPECT_TRUE(lists[0].commands[1].clipped);
  EXPECT_EQ(lists[0].commands[1].clipRect, (engine::UIRect{0, 0, 1080, 1920}));

  // A group at alpha 0 draws nothing but still blocks (group alpha is not a raycast filter).
  group->alpha = 0;
  lists = Draw();
  EXPECT_EQ(lists[0].QuadCount(), 0u);
  // The point lies in the hud but outside both the icon and the popup, so the invisible hud itself
  // must take the hit.
  EXPECT_EQ(engine::UISystem::Get().RaycastTop({10, 10}), hud);
}

TEST(DrawList, ClipRemovesHitsOutsideTheMask) {
  uitest::Scene s;
  auto* viewport = s.Box("Viewport", {540, 960}, {200, 200}, nullptr, false);
  viewport->AddComponent<engine::RectMask>();
  // The mask spans x 440 to 640 and the cell 740 to 940. The first point hits the cell but not the
  // mask, the second the mask but not the cell.
  auto* inside = s.Box("Cell", {300, 0}, {200, 200}, &viewport->GetTransform());
  EXPECT_EQ(engine::UISystem::Get().RaycastTop({840, 960}), nullptr);  // the cell's visible part is none
  EXPECT_EQ(engine::UISystem::Get().RaycastTop({540 + 95, 960}), nullptr);
  // The cell now spans 490 to 690, so x = 635 lies in both and counts as a hit.
  engine::RectTransform::Of(*inside).SetAnchoredPosition({50, 0});
  EXPECT_EQ(engine::UISystem::Get().IsPointerOverUI({540 + 95, 960}), true);
}

// Lists are kept from frame to frame and only built again where something drawn changed. Each
// case changes one thing and checks the kept lists against lists built from nothing, and which
// canvases' lists were built again.
namespace {

// A scene with a widget for each kind of change, spread over two canvases so that a rebuild of one
// can be told from a rebuild of the other. The cell reaches 50 units past the right edge of its
// mask, which makes clipping matter.
struct Widgets {
  uitest::Scene s;
  engine::GameObject* group;    // a canvas group holding the icon
  engine::GameObject* icon;
  engine::GameObject* masked;   // a mask holding the cell
  engine::GameObject* cell;
  engine::Text* label;
  engine::Canvas* popup;        // sorts above the root canvas
  engine::GameObject* popupImage;
  Widgets() {
    group = s.Box("Group", {300, 300}, {400, 400}, nullptr, false);
    group->AddComponent<engine::CanvasGroup>();
    icon = s.Box("Icon", {0, 0}, {100, 100}, &group->GetTransform());
    masked = s.Box("Masked", {700, 700}, {200, 200});
    masked->AddComponent<engine::RectMask>();
    cell = s.Box("Cell", {50, 0}, {200, 100}, &masked->GetTransform());
    auto* labelObject = s.Box("Label", {540, 1500}, {600, 100}, nullptr, false);
    label = labelObject->AddComponent<engine::Text>();
    label->SetText("Level 3");
    label->fontSize = 40;
    auto* popupObject = s.Box("Popup", {540, 960}, {300, 300}, nullptr, false);
    popup = popupObject->AddComponent<engine::Canvas>();
    popup->overrideSorting = true;
    popup->sortingOrder = 10;
    popupImage = s.Box("PopupImage", {0, 0}, {100, 100}, &popupObject->GetTransform());
  }
};

// The lists as every widget's Populate gives them, with nothing kept.
std::vector<engine::UIDrawList> Fresh() {
  auto& ui = engine::UISystem::Get();
  // Brings the draw order up to date before it is walked, as this path does not go through
  // BuildDrawLists.
  ui.Refresh();
  std::vector<engine::UIDrawList> lists;
  for (const engine::UISortGroup* g : ui.DrawOrder()) {
    engine::UIDrawList& list = lists.emplace_back();
    list.canvas = g->canvas;
    engine::UIMeshBuilder mesh(list);
    for (const engine::UIElement& e : g->elements) {
      // Skips invisible elements as the real build does; otherwise the alpha 0 case would differ
      // in vertex count.
      if (e.alpha <= 0) continue;
      mesh.Begin(e.graphic->Rect().LocalToWorld(), e.alpha, e.graphic->material, e.clipped, e.clip);
      e.graphic->Populate(mesh);
    }
  }
  return lists;
}

// Compares exactly, without tolerance, because both sides should come from the same arithmetic.
// The size checks are ASSERTs so that the loops never index past the shorter side; they leave this
// helper only, and the calling test goes on. Versions are not compared, as fresh lists carry none
// of their own.
void ExpectSameLists(const std::vector<engine::UIDrawList>& kept, const std::vector<engine::UIDrawList>& fresh) {
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].canvas, fresh[i].canvas) << "list " << i;
    ASSERT_EQ(kept[i].vertices.size(), fresh[i].vertices.size()) << "list " << i;
    for (size_t v = 0; v < kept[i].vertices.size(); ++v) {
      EXPECT_EQ(kept[i].vertices[v].position, fresh[i].vertices[v].position) << "list " << i << " vertex " << v;
      EXPECT_EQ(kept[i].vertices[v].uv, fresh[i].vertices[v].uv) << "list " << i << " vertex " << v;
      EXPECT_EQ(kept[i].vertices[v].color, fresh[i].vertices[v].color) << "list " << i << " vertex " << v;
    }
    ASSERT_EQ(kept[i].commands.size(), fresh[i].commands.size()) << "list " << i;
    for (size_t c = 0; c < kept[i].commands.size(); ++c) {
      const auto &a = kept[i].commands[c], &b = fresh[i].commands[c];
      EXPECT_TRUE(a.SameState(b) && a.firstVertex == b.firstVertex && a.vertexCount == b.vertexCount)
          << "list " << i << " command " << c;
    }
  }
}

// One change to make between two builds, and whether it should rebuild the root canvas's list and
// the popup's.
struct KeptCase {
  const char* name;
  std::function<void(Widgets&)> change;
  bool rootRebuilt, popupRebuilt;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeptCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class KeptDrawLists : public ::testing::TestWithParam<KeptCase> {};

// Keyed by canvas and not by position, since a change of sorting order makes the lists trade
// places.
std::map<const engine::Canvas*, uint64_t> Versions(const std::vector<engine::UIDrawList>& lists) {
  std::map<const engine::Canvas*, uint64_t> v;
  for (const auto& l : lists) v[l.canvas] = l.version;
  return v;
}

}  // namespace

TEST_P(KeptDrawLists, BuildAgainOnlyWhatChanged) {
  const KeptCase& c = GetParam();
  Widgets w;
  std::vector<engine::UIDrawList> lists;
  engine::UISystem::Get().BuildDrawLists(lists);
  // The versions to compare against come from this second build, so the "Nothing" case sets one
  // repeated build against another.
  engine::UISystem::Get().BuildDrawLists(lists);
  auto before = Versions(lists);
  c.change(w);
  engine::UISystem::Get().BuildDrawLists(lists);
  ExpectSameLists(lists, Fresh());
  auto after = Versions(lists);
  // Checks both directions: a missing rebuild fails where true is expected, and a needless one
  // where false is.
  EXPECT_EQ(after[w.s.canvas] != before[w.s.canvas], c.rootRebuilt);
  EXPECT_EQ(after[w.popup] != before[w.popup], c.popupRebuilt);
}

namespace {
Image* ImageOf(engine::GameObject* go) { return go->GetComponent<Image>(); }
}  // namespace

// The name also becomes part of the test's name through the function at the end, so it must be
// unique and made of letters, digits or underscores. A change below the root canvas should leave
// the popup's list alone, and the other way round.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptDrawLists,
    ::testing::Values(
        KeptCase{"Nothing", [](Widgets&) {}, false, false},
        KeptCase{"Colour", [](Widgets& w) { ImageOf(w.icon)->color = engine::Color(1, 0, 0, 1); }, true, false},
        KeptCase{"Tint", [](Widgets& w) { ImageOf(w.cell)->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 1)); }, true, false},
        KeptCase{"Material", [](Widgets& w) { ImageOf(w.icon)->material = engine::UIMaterial::Grey; }, true, false},
        KeptCase{"Text", [](Widgets& w) { w.label->SetText("Level 4"); }, true, false},
        KeptCase{"TextSize", [](Widgets& w) { w.label->fontSize = 60; }, true, false},
        KeptCase{"Sprite",
                 [](Widgets& w) { ImageOf(w.icon)->SetFrame({nullptr, {0, 0, 0.5f, 0.5f}, {64, 64}, 100}); }, true,
                 false},
        KeptCase{"Fill",
                 [](Widgets& w) {
                   // Both settings are made between two builds, so they count as one change.
                   ImageOf(w.icon)->type = engine::ImageType::Filled;
                   ImageOf(w.icon)->SetFillAmount(0.3f);
                 },
                 true, false},
        KeptCase{"Size", [](Widgets& w) { engine::RectTransform::Of(*w.icon).SetSizeDelta({150, 80}); }, true, false},
        KeptCase{"ParentMoved",
                 [](Widgets& w) { engine::RectTransform::Of(*w.group).SetAnchoredPosition({320, 300}); }, true, false},
        KeptCase{"GroupAlpha", [](Widgets& w) { w.group->GetComponent<engine::CanvasGroup>()->alpha = 0.5f; }, true,
                 false},
        KeptCase{"GroupAlphaZero", [](Widgets& w) { w.group->GetComponent<engine::CanvasGroup>()->alpha = 0; }, true,
                 false},
        KeptCase{"MaskResized", [](Widgets& w) { engine::RectTransform::Of(*w.masked).SetSizeDelta({100, 200}); },
                 true, false},
        KeptCase{"MaskDisabled", [](Widgets& w) { w.masked->GetComponent<engine::RectMask>()->SetEnabled(false); },
                 true, false},
        KeptCase{"WidgetDisabled", [](Widgets& w) { ImageOf(w.cell)->SetEnabled(false); }, true, false},
        KeptCase{"ObjectHidden", [](Widgets& w) { w.icon->SetActive(false); }, true, false},
        KeptCase{"WidgetAdded", [](Widgets& w) { w.s.Box("New", {100, 100}, {50, 50}); }, true, false},
        KeptCase{"SiblingOrder", [](Widgets& w) { w.masked->GetTransform().SetAsFirstSibling(); }, true, false},
        KeptCase{"PopupColour", [](Widgets& w) { ImageOf(w.popupImage)->color = engine::Color(0, 1, 0, 1); }, false,
                 true},
        // Below the root canvas now: both lists trade places.
        KeptCase{"SortingOrder", [](Widgets& w) { w.popup->sortingOrder = -1; }, true, true}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });
