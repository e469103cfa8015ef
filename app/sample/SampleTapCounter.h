#pragma once
// The sample's button and counter: each click on the button adds one to the counter's text and
// gives the button a little squash. The count is kept in the settings store when the app loses
// focus (as before quitting), so it carries over to the next run. It writes its button's screen
// rectangle to the log on start (the end-to-end test looks for it there).
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"

class SampleTapCounter : public engine::Behaviour {
  ENGINE_COMPONENT(SampleTapCounter)

  void Fields(engine::FieldVisitor& v) override {
    v("button", button);
    v("label", label);
    v("format", format);
    v("settingsKey", settingsKey);
    v("clickSound", clickSound);
  }

  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> label;  // an object with a text widget
  std::string format = "Taps: {}";        // {} stands for the count
  std::string settingsKey = "Sample.Taps";
  engine::Ref<engine::AudioSource> clickSound;

  int Taps() const { return taps_; }

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void OnClick();
  void ShowCount();
  int taps_ = 0;
  bool rectLogged_ = false;
  engine::Connection clicked_;
};
