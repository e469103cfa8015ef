#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using engine::GameObject;
using Log = std::vector<std::string>;

namespace {

struct Fixture : uitest::Scene {
  Log log;
  uitest::Recorder* Record(GameObject* go) { return go->AddComponent<uitest::Recorder>(&log); }
};

}  // namespace

TEST(EventSystem, TapClicksTopmostAndBubblesToNearestHandler) {
  Fixture f;
  auto* back = f.Box("Back", {540, 960}, {600, 600});
  auto* panel = f.Box("Panel", {540, 960}, {400, 400});
  auto* label = f.Box("Label", {0, 0}, {100, 100}, &panel->GetTransform());  // no handler of its own
  (void)label;
  f.Record(back);
  f.Record(panel);
  f.Tap({540, 960});
  EXPECT_EQ(f.log, (Log{"enter:Panel", "down:Panel", "up:Panel", "click:Panel", "exit:Panel"}));

  f.log.clear();
  f.Tap({300, 960});  // only the back panel is there
  EXPECT_EQ(f.log, (Log{"enter:Back", "down:Back", "up:Back", "click:Back", "exit:Back"}));
}

TEST(EventSystem, PressAndDragOffGivesExitAndNoClick) {
  Fixture f;
  auto* btnObj = f.Box("Btn", {540, 960}, {200, 200});
  auto* button = btnObj->AddComponent<engine::Button>();
  f.Record(btnObj);
  int clicks = 0;
  button->onClick.Connect([&] { ++clicks; });

  auto& in = f.host.GetInput();
  in.InjectTouchDown(0, {540, 960});
  f.host.Step();
  EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Pressed);
  in.InjectTouchMove(0, {900, 960});
  f.host.Step();
  in.InjectTouchUp(0, {900, 960});
  f.host.Step();
  EXPECT_EQ(f.log, (Log{"enter:Btn", "down:Btn", "exit:Btn", "up:Btn"}));
  EXPECT_EQ(clicks, 0);

  // Coming back before the release still clicks.
  f.log.clear();
  in.InjectTouchDown(0, {540, 960});
  f.host.Step();
  in.InjectTouchMove(0, {900, 960});
  f.host.Step();
  in.InjectTouchMove(0, {545, 960});
  f.host.Step();
  in.InjectTouchUp(0, {545, 960});
  f.host.Step();
  EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, DoublePressCountsClicksWithinTheInterval) {
  Fixture f;
  auto* rec = f.Record(f.Box("Btn", {540, 960}, {200, 200}));
  f.Tap({540, 960});
  EXPECT_EQ(rec->lastClickCount, 1);
  f.Tap({540, 960});  // two frames later: well within 0.3 s
  EXPECT_EQ(rec->lastClickCount, 2);
  f.host.RunFrames(30);
  f.Tap({540, 960});
  EXPECT_EQ(rec->lastClickCount, 1);
}

TEST(EventSystem, DragBeginsPastThresholdAndTakesThePointerFromAPress) {
  Fixture f;
  auto* view = f.Box("View", {540, 960}, {800, 400});
  auto* cell = f.Box("Cell", {0, 0}, {200, 200}, &view->GetTransform());
  f.Record(view);
  view->AddComponent<uitest::DragRecorder>(&f.log);
  auto* button = cell->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.Connect([&] { ++clicks; });
  f.Record(cell);

  auto& in = f.host.GetInput();
  in.InjectTouchDown(0, {540, 960});
  f.host.Step();
  in.InjectTouchMove(0, {545, 960});  // under the threshold
  f.host.Step();
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "begindrag:View"), 0);
  in.InjectTouchMove(0, {600, 960});
  f.host.Step();
  in.InjectTouchUp(0, {600, 960});
  f.host.Step();
  EXPECT_EQ(f.log, (Log{"enter:View", "enter:Cell", "down:Cell", "begindrag:View", "up:Cell", "drag:View",
                        "enddrag:View", "exit:Cell", "exit:View"}));
  // The cell is told once that the pointer left it, gets no click, and the view drags.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "up:Cell"), 1);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "click:Cell"), 0);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "drag:View"), 1);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "enddrag:View"), 1);
  EXPECT_EQ(clicks, 0);
}

TEST(EventSystem, OverrideSortingBeatsHierarchyOrder) {
  Fixture f;
  // Two screens under the root canvas; the first one in the hierarchy sorts higher.
  auto* high = f.Box("High", {540, 960}, {1080, 1920});
  auto* highCanvas = high->AddComponent<engine::Canvas>();
  highCanvas->overrideSorting = true;
  highCanvas->sortingOrder = 500;
  auto* low = f.Box("Low", {540, 960}, {1080, 1920});
  auto* lowCanvas = low->AddComponent<engine::Canvas>();
  lowCanvas->overrideSorting = true;
  lowCanvas->sortingOrder = 100;
  // A nested canvas without override draws inside its parent's order.
  auto* inner = f.Box("Inner", {0, 0}, {200, 200}, &low->GetTransform());
  inner->AddComponent<engine::Canvas>();
  f.Record(high);
  f.Record(low);
  f.Record(inner);

  f.Tap({540, 960});
  EXPECT_EQ(uitest::First(f.log, "down:"), "down:High");
  EXPECT_EQ(lowCanvas->EffectiveSortingOrder(), 100);
  EXPECT_EQ(inner->GetComponent<engine::Canvas>()->EffectiveSortingOrder(), 100);

  f.log.clear();
  highCanvas->sortingOrder = 50;
  f.Tap({540, 960});
  EXPECT_EQ(uitest::First(f.log, "down:"), "down:Inner");

  // Sibling order decides between equals: making a child first sends it to the back.
  f.log.clear();
  highCanvas->sortingOrder = 100;
  high->GetTransform().SetAsLastSibling();
  f.Tap({10, 10});
  EXPECT_EQ(uitest::First(f.log, "down:"), "down:High");
  // The hit walk and the draw pass agree on the order.
  std::vector<GameObject*> all;
  engine::UISystem::Get().RaycastAll({540, 960}, all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], engine::UISystem::Get().RaycastTop({540, 960}));
  EXPECT_EQ(all[0], high);
  EXPECT_EQ(all[1], inner);
}

TEST(EventSystem, GroupBlockingAndInteractable) {
  Fixture f;
  auto* under = f.Box("Under", {540, 960}, {600, 600});
  auto* over = f.Box("Over", {540, 960}, {600, 600});
  auto* button = over->AddComponent<engine::Button>();
  auto* group = over->AddComponent<engine::CanvasGroup>();
  int clicks = 0;
  button->onClick.Connect([&] { ++clicks; });
  f.Record(under);

  // Not interactable: the button still catches the tap but does not click.
  group->interactable = false;
  f.Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Disabled);
  f.host.RunFrames(10);  // the tint fades over a tenth of a second
  EXPECT_EQ(over->GetComponent<engine::Image>()->Tint(), button->colors.disabledColor);

  // Not blocking raycasts: the tap goes through to what lies below.
  group->interactable = true;
  group->blocksRaycasts = false;
  f.Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(uitest::First(f.log, "down:"), "down:Under");
  EXPECT_TRUE(engine::EventSystem::Get().IsPointerOverUI({540, 960}));

  // A disabled button lets the event bubble on and never clicks.
  group->blocksRaycasts = true;
  button->SetEnabled(false);
  f.log.clear();
  f.Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(engine::EventSystem::Get().IsPointerOverUI({5, 5}));

  button->SetEnabled(true);
  f.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, InactiveAndDestroyedWidgetsAreNotHit) {
  Fixture f;
  auto* a = f.Box("A", {540, 960}, {200, 200});
  auto& ui = engine::UISystem::Get();
  EXPECT_EQ(ui.RaycastTop({540, 960}), a);
  a->SetActive(false);
  EXPECT_FALSE(ui.IsPointerOverUI({540, 960}));
  a->SetActive(true);
  EXPECT_TRUE(ui.IsPointerOverUI({540, 960}));
  a->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_FALSE(ui.IsPointerOverUI({540, 960}));
  a->GetComponent<engine::Image>()->raycastTarget = true;
  engine::Object::Destroy(a);
  EXPECT_FALSE(ui.IsPointerOverUI({540, 960}));
  f.host.Step();
}
