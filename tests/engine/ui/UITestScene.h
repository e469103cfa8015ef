/*
 * Gives UI tests an engine they can drive frame by frame and a plain text record of what the
 * widgets received. A test builds a Scene, places objects with Box, attaches recorders that share
 * one log, then injects touches and steps the host. Because the recorders append to the same list,
 * the test can compare the order of events across objects as well as their presence.
 */
#pragma once
// A headless engine with one screen canvas (reference 1080 x 1920, match width) and helpers
// to build widgets and tap at points.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/HeadlessHost.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

inline engine::EngineConfig ScreenConfig(int w, int h, const std::string& assetsDir = {}) {
  engine::EngineConfig c;
  c.assetsDir = assetsDir;
  // The data folder is the same for every config made here, not one for each test.
  c.dataDir = ::testing::TempDir() + "/ui-tests-data";
  c.screenWidth = w;
  c.screenHeight = h;
  return c;
}

// Records pointer events on its object as "kind:name".
class Recorder : public engine::Behaviour,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler {
 public:
  // The log is borrowed, so it must outlive any event that can still reach this object.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(engine::PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(engine::PointerEventData& e) override {
    Add("click", e);
    lastClickCount = e.clickCount;
  }
  void OnPointerEnter(engine::PointerEventData& e) override { Add("enter", e); }
  void OnPointerExit(engine::PointerEventData& e) override { Add("exit", e); }
  int lastClickCount = 0;

 private:
  void Add(const char* kind, engine::PointerEventData&) { log_->push_back(std::string(kind) + ":" + GetName()); }
  std::vector<std::string>* log_;
};

// Apart from Recorder, so an object given only a Recorder has no drag handlers and a drag can go
// to its parent, as with the cell inside the view.
class DragRecorder : public engine::Behaviour,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
 public:
  explicit DragRecorder(std::vector<std::string>* log) : log_(log) {}
  void OnBeginDrag(engine::PointerEventData&) override { Add("begindrag"); }
  void OnDrag(engine::PointerEventData&) override { Add("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Add("enddrag"); }

 private:
  void Add(const char* kind) { log_->push_back(std::string(kind) + ":" + GetName()); }
  std::vector<std::string>* log_;
};

// The first entry that starts with `kind` (such as "down:"), or "".
inline std::string First(const std::vector<std::string>& log, const std::string& kind) {
  // Searching backwards from position 0 can match only at the start, so "drag:" does not find
  // "begindrag:View".
  for (const auto& s : log)
    if (s.rfind(kind, 0) == 0) return s;
  return {};
}

struct Scene {
  explicit Scene(int w = 1080, int h = 1920, const std::string& assetsDir = {}) : host(ScreenConfig(w, h, assetsDir)) {
    // Screen is reached through static calls, not through the host, so it is given the size here
    // as well as in the config.
    engine::Screen::SetSize(w, h);
    rootObject = engine::GameObject::Create<engine::RectTransform>("Root");
    canvas = rootObject->AddComponent<engine::Canvas>();
    scaler = rootObject->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // With 0 only the width sets the scale: a 540 x 1200 screen gets 540 / 1080 = 0.5, and the
    // root measures 1080 x 2400 units.
    scaler->matchWidthOrHeight = 0;
    rootObject->AddComponent<engine::GraphicRaycaster>();
  }

  engine::RectTransform& Root() { return engine::RectTransform::Of(*rootObject); }

  // A rectangle of `size` centred at `centre` (reference units from the canvas's lower-left).
  engine::GameObject* Box(const std::string& name, glm::vec2 centre, glm::vec2 size,
                          engine::Transform* parent = nullptr, bool image = true) {
    auto* go = engine::GameObject::Create<engine::RectTransform>(name, parent ? parent : &Root());
    auto& r = engine::RectTransform::Of(*go);
    r.SetAnchors({0, 0}, {0, 0});
    // Both anchors are one point, so the size delta is the full size and does not depend on the
    // parent.
    r.SetSizeDelta(size);
    // Under a parent the centre counts from the parent's middle instead, so {0, 0} in a panel at
    // {540, 960} lands on {540, 960}.
    if (parent) {
      r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      r.SetAnchoredPosition(centre);
    } else {
      r.SetAnchoredPosition(centre);
    }
    if (image) go->AddComponent<engine::Image>();
    return go;
  }

  // Press and release go into separate frames, so a tap costs two steps. Two taps in a row on one
  // object count as a double click unless enough frames run between them.
  void Tap(glm::vec2 p) {
    host.GetInput().InjectTouchDown(0, p);
    host.Step();
    host.GetInput().InjectTouchUp(0, p);
    host.Step();
  }

  // Declared first, so the engine is running before the constructor body creates objects and is
  // the last member destroyed.
  engine::HeadlessHost host;
  engine::GameObject* rootObject;
  engine::Canvas* canvas;
  engine::CanvasScaler* scaler;
};

}  // namespace uitest
