/*
 * Drives the UI widgets in a test scene with injected touches, keys and text, then reads back
 * their state and the events they raised. Injected input is followed by a step before its effect
 * is checked, and animated changes get enough frames to finish. Listeners append to vectors, so
 * the order and number of events are checked along with the final values. The last test compares a
 * button's answer with a fresh walk over the groups above it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SnapScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

using engine::RectTransform;

TEST(Slider, PressAndDragSetTheValueWithinRange) {
  uitest::Scene s;
  auto* go = s.Box("Slider", {540, 960}, {400, 40});  // track from x 340 to 740
  auto* slider = go->AddComponent<engine::Slider>();
  auto* fill = engine::GameObject::Create<RectTransform>("Fill", &go->GetTransform());
  slider->fillRect = &RectTransform::Of(*fill);
  slider->SetMinValue(10);
  slider->SetMaxValue(20);
  std::vector<float> seen;
  slider->onValueChanged.Connect([&](float v) { seen.push_back(v); });

  auto& in = s.host.GetInput();
  in.InjectTouchDown(0, {440, 960});
  s.host.Step();
  // The press at x 440 is 100 units along a track of 400, a fraction of 0.25. Over the range 10 to
  // 20 that gives 12.5, and the fill's right anchor sits at the same 0.25.
  EXPECT_FLOAT_EQ(slider->Value(), 12.5f);
  EXPECT_FLOAT_EQ(RectTransform::Of(*fill).AnchorMax().x, 0.25f);
  in.InjectTouchMove(0, {900, 960});  // past the end: clamped
  s.host.Step();
  in.InjectTouchUp(0, {900, 960});
  s.host.Step();
  EXPECT_FLOAT_EQ(slider->Value(), 20);
  // The listener was connected after the range was set, so just the press and the clamped drag are
  // recorded. The release at the same point adds no third entry.
  EXPECT_EQ(seen, (std::vector<float>{12.5f, 20}));

  slider->SetWholeNumbers(true);
  slider->SetValue(13.6f);
  EXPECT_FLOAT_EQ(slider->Value(), 14);
  // NaN lands on the minimum, 10. It fails every ordered comparison, so a plain clamp would let it
  // through.
  slider->SetValue(NAN);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
}

TEST(InputField, EditsThroughTheSystemTextInput) {
  uitest::Scene s;
  auto* go = s.Box("Money", {540, 960}, {400, 80});
  auto* field = go->AddComponent<engine::InputField>();
  auto* label = s.Box("Label", {0, 0}, {400, 80}, &go->GetTransform(), false)->AddComponent<engine::Text>();
  // The label covers the field, and as a raycast target it could take the tap meant for the field.
  label->raycastTarget = false;
  field->textComponent = label;
  field->contentType = engine::InputContentType::IntegerNumber;
  std::vector<std::string> ended;
  field->onEndEdit.Connect([&](const std::string& t) { ended.push_back(t); });
  auto& es = engine::EventSystem::Get();
  std::vector<bool> keyboard;
  es.textInputWantedChanged.Connect([&](bool on) { keyboard.push_back(on); });

  s.Tap({540, 960});
  EXPECT_TRUE(field->IsFocused());
  auto& in = s.host.GetInput();
  in.InjectText("-12a3-");  // letters and a second minus are refused
  s.host.Step();
  EXPECT_EQ(field->GetText(), "-123");
  EXPECT_EQ(label->GetText(), "-123");
  // Backspace takes the 3 off -123, then Return ends the edit and reports -12.
  in.InjectKeyDown(engine::KeyCode::Backspace);
  s.host.Step();
  in.InjectKeyUp(engine::KeyCode::Backspace);
  in.InjectKeyDown(engine::KeyCode::Return);
  s.host.Step();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"-12"}));

  // A press elsewhere also ends the edit.
  s.Tap({540, 960});
  // Focusing again keeps the old text and typing goes on at its end: -12 and 5 make -125.
  in.InjectText("5");
  s.host.Step();
  s.Tap({100, 100});
  EXPECT_EQ(ended, (std::vector<std::string>{"-12", "-125"}));
  // Each edit asks for the keyboard once when it starts and lets it go once when it ends, so two
  // edits give two pairs.
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false}));
  // No field has the focus now, so this text must go nowhere.
  in.InjectText("9");
  s.host.Step();
  EXPECT_EQ(field->GetText(), "-125");
}

namespace {
// A snapping view 600 wide over panels 500 wide. Panels rest one view width apart, so panel n is
// centred when the content's x is -600 * n, such as -1200 for panel 2.
struct Carousel {
  explicit Carousel(uitest::Scene& s, int panels = 5) {
    view = s.Box("View", {540, 960}, {600, 600});
    scroll = view->AddComponent<engine::SnapScrollView>();
    auto* contentObject = engine::GameObject::Create<RectTransform>("Content", &view->GetTransform());
    scroll->content = &RectTransform::Of(*contentObject);
    for (int i = 0; i < panels; ++i) s.Box("Panel" + std::to_string(i), {0, 0}, {500, 500}, &contentObject->GetTransform());
    scroll->startingPanel = 2;
    // Connected before the first step, so the report of the starting panel is recorded too. The
    // lambda holds this, so a Carousel must stay where it was built.
    listener = scroll->onPanelSelected.Connect([this](int n) { selected.push_back(n); });
  }
  float ContentX() { return scroll->content->AnchoredPosition().x; }
  engine::GameObject* view;
  engine::SnapScrollView* scroll;
  std::vector<int> selected;
  engine::ScopedConnection listener;
};

// Moves one finger at the height of the view's centre, one move per frame, so the step count sets
// the speed: 700 to 600 in 2 steps is 50 units a frame, 540 to 580 in 20 steps is 2. The press and
// the release get a frame each.
void Drag(uitest::Scene& s, float fromX, float toX, int steps) {
  auto& in = s.host.GetInput();
  in.InjectTouchDown(0, {fromX, 960});
  s.host.Step();
  for (int i = 1; i <= steps; ++i) {
    in.InjectTouchMove(0, {fromX + (toX - fromX) * static_cast<float>(i) / static_cast<float>(steps), 960});
    s.host.Step();
  }
  in.InjectTouchUp(0, {toX, 960});
  s.host.Step();
}
}  // namespace

TEST(SnapScrollView, StartsOnItsPanelAndGoesToPanels) {
  uitest::Scene s;
  Carousel c(s);
  s.host.Step();
  EXPECT_EQ(c.scroll->CurrentPanel(), 2);
  EXPECT_FLOAT_EQ(c.ContentX(), -1200);
  EXPECT_EQ(c.selected, (std::vector<int>{2}));

  c.scroll->GoToPanel(4);
  // The current panel changes at once, while the content still has to travel there over the next
  // frames.
  EXPECT_EQ(c.scroll->CurrentPanel(), 4);
  EXPECT_TRUE(c.scroll->IsSnapping());
  // The setter is static, so the scale is put back to 1 at the end for whatever runs next. A
  // failed EXPECT does not leave the test, so that line is still reached.
  engine::Time::SetTimeScale(0);  // the snap runs on real time
  s.host.RunFrames(30);
  EXPECT_FLOAT_EQ(c.ContentX(), -2400);
  EXPECT_EQ(c.selected, (std::vector<int>{2, 4}));

  c.scroll->GoToPanel(4);  // the current panel again still reports it
  // An index past the end is brought down to the last panel, 4, and reported like any other
  // request, hence the third 4 in the list.
  c.scroll->GoToPanel(99);
  s.host.RunFrames(2);
  EXPECT_EQ(c.scroll->CurrentPanel(), 4);
  EXPECT_EQ(c.selected, (std::vector<int>{2, 4, 4, 4}));
  engine::Time::SetTimeScale(1);
}

TEST(SnapScrollView, SwipeGoesOnePanelAndShortDragSnapsBack) {
  uitest::Scene s;
  Carousel c(s);
  s.host.Step();

  Drag(s, 700, 600, 2);  // a fast flick left: next panel
  s.host.RunFrames(30);
  EXPECT_EQ(c.scroll->CurrentPanel(), 3);
  EXPECT_FLOAT_EQ(c.ContentX(), -1800);

  Drag(s, 540, 580, 20);  // slow and short: back where it was
  s.host.RunFrames(30);
  EXPECT_EQ(c.scroll->CurrentPanel(), 3);
  EXPECT_FLOAT_EQ(c.ContentX(), -1800);

  Drag(s, 300, 900, 60);  // slow but a whole panel: the nearest one
  s.host.RunFrames(30);
  EXPECT_EQ(c.scroll->CurrentPanel(), 2);

  // The first two flicks go from panel 2 to 3 and from 3 to 4, one panel each however fast they
  // are. The third has no panel to go to and settles back at -2400.
  Drag(s, 800, 200, 2);
  s.host.RunFrames(30);
  Drag(s, 800, 200, 2);
  s.host.RunFrames(30);
  Drag(s, 800, 200, 2);  // already on the last panel
  s.host.RunFrames(30);
  EXPECT_EQ(c.scroll->CurrentPanel(), 4);
  EXPECT_FLOAT_EQ(c.ContentX(), -2400);
  EXPECT_EQ(c.selected.back(), 4);
}

TEST(SnapScrollView, ButtonsOnPanelsClickOnlyWithoutADrag) {
  uitest::Scene s;
  Carousel c(s);
  s.host.Step();
  // Child order is panel order, so child 2 is the starting panel, which lies under the tap at the
  // view's centre.
  auto* panel = c.scroll->content->GetChild(2);
  auto* button = panel->GetGameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.Connect([&] { ++clicks; });
  s.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // Panel 2 spans x 290 to 790 before the drag, so the finger stays within that stretch
  // throughout. It is the dragging that must hold back the click, not a release somewhere else.
  Drag(s, 540, 400, 3);
  EXPECT_EQ(clicks, 1);
}

TEST(UITweens, AnchorAndAlphaTweensEndOnTarget) {
  uitest::Scene s;
  auto* go = s.Box("Toast", {540, 960}, {100, 100});
  auto& r = RectTransform::Of(*go);
  auto* group = go->AddComponent<engine::CanvasGroup>();
  engine::TweenAnchorPosY(r, 1060, 0.5f);
  engine::TweenAlpha(*group, 0, 0.5f).SetUnscaled();
  engine::TweenColor(*go->GetComponent<engine::Image>(), {1, 0, 0, 1}, 0.5f);
  // Has to outlast the half-second tweens, since the checks below expect the exact end values.
  s.host.RunFrames(40);
  EXPECT_FLOAT_EQ(r.AnchoredPosition().y, 1060);
  EXPECT_FLOAT_EQ(r.AnchoredPosition().x, 540);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(go->GetComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
  engine::Object::Destroy(go);  // a tween of a destroyed widget ends quietly
  auto late = engine::TweenAnchorPosY(r, 0, 0.5f);
  s.host.RunFrames(2);
  EXPECT_FALSE(late.IsActive());
}

// A button keeps what the canvas groups above it said while nothing they rest on changed; each
// change below is seen at once, as the walk up would see it.
TEST(Selectable, InteractabilityFollowsTheGroupsAbove) {
  uitest::Scene s;
  auto* outer = s.Box("Outer", {540, 960}, {600, 600});
  auto* inner = s.Box("Inner", {0, 0}, {400, 400}, &RectTransform::Of(*outer));
  auto* away = s.Box("Away", {100, 100}, {100, 100});
  auto* go = s.Box("Button", {0, 0}, {100, 100}, &RectTransform::Of(*inner));
  auto* button = go->AddComponent<engine::Button>();
  auto* outerGroup = outer->AddComponent<engine::CanvasGroup>();
  auto* innerGroup = inner->AddComponent<engine::CanvasGroup>();
  // Each row works on the state the rows before it left, so their order matters. Switching the
  // inner group off gives false because its ignoreParentGroups stops counting too, and the outer
  // group still says no. Destroying the inner group at the end gives true because the outer one
  // has said yes since.
  const struct {
    const char* change;
    std::function<void()> apply;
    bool interactable;
  } steps[] = {
      {"two groups letting it", [] {}, true},
      {"the outer group says no", [&] { outerGroup->interactable = false; }, false},
      {"the inner group ignores its parents", [&] { innerGroup->ignoreParentGroups = true; }, true},
      {"the inner group says no", [&] { innerGroup->interactable = false; }, false},
      {"the inner group is switched off", [&] { innerGroup->SetEnabled(false); }, false},
      {"the outer group says yes", [&] { outerGroup->interactable = true; }, true},
      {"the inner group is back", [&] { innerGroup->SetEnabled(true); }, false},
      {"the button moves out from under them", [&] { RectTransform::Of(*go).SetParent(&RectTransform::Of(*away)); }, true},
      {"a group on its new parent says no", [&] { away->AddComponent<engine::CanvasGroup>()->interactable = false; }, false},
      {"and back under the inner one", [&] { RectTransform::Of(*go).SetParent(&RectTransform::Of(*inner)); }, false},
      {"the inner group is destroyed", [&] { engine::Object::Destroy(innerGroup); }, true},
  };
  // The answer is read before the frame steps, so a change must show at once. It is compared with
  // the table and with a fresh walk over the groups, which catches a stale kept answer. The step
  // afterwards makes the next change meet an answer kept from an earlier frame.
  for (const auto& step : steps) {
    step.apply();
    EXPECT_EQ(button->IsInteractable(), step.interactable) << step.change;
    EXPECT_EQ(button->IsInteractable(), engine::CanvasGroup::AllowsInteraction(*go)) << step.change;
    s.host.Step();
  }
}
