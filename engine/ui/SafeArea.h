#pragma once
// Keeps its rectangle inside the screen's safe area: placed on a child of a full-screen rectangle,
// it insets itself by what notches, rounded corners and home bars take (Screen::SafeAreaInsets).
// Buttons and counters go under it; backgrounds stay beside it and still reach the edges.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/platform/Application.h"

namespace engine {

class SafeArea : public Behaviour {
  ENGINE_COMPONENT(SafeArea)
 public:
  void Fields(FieldVisitor& v) override;

  // The edges kept clear; a bar that belongs under the notch can leave one out.
  bool top = true;
  bool right = true;
  bool bottom = true;
  bool left = true;

  // Sets the anchors now if the insets or the screen changed since the last time.
  void Apply();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  ScreenInsets applied_{-1, -1, -1, -1};
  int width_ = -1, height_ = -1;
};

}  // namespace engine
