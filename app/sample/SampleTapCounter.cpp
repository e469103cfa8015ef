/*
 * Keeps a tap total that is read from the settings once at start, raised by clicks and written
 * back when focus is lost. Between those points the member is the only current copy, so the stored
 * value lags behind it. The label is redrawn after the initial read and after each click.
 */
#include "app/sample/SampleTapCounter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void SampleTapCounter::Start() {
  taps_ = engine::Settings::GetInt(settingsKey, 0);
  // Without a button the component still shows the stored count; it just never rises.
  if (engine::Button* b = button.Get()) clicked_ = b->onClick.Connect(this, [this] { OnClick(); });
  else engine::Log::Warning("sample", "SampleTapCounter on '", GetGameObject().GetName(), "' has no button");
  ShowCount();
}

// Logs the rectangles on the first Update that finds a button, then returns at once on later
// frames.
void SampleTapCounter::Update() {
  if (rectLogged_) return;
  engine::Button* b = button.Get();
  if (!b) return;
  rectLogged_ = true;
  auto corners = engine::RectTransform::Of(b->GetGameObject()).WorldCorners();
  // Corners 0 and 2 are used as opposite corners, so their difference gives the width and height.
  glm::vec2 lo(corners[0]), hi(corners[2]);
  glm::vec4 c{1.0f};
  if (auto* img = b->GetComponent<engine::Image>()) c = img->color.ToVec4();
  engine::Log::Debug("sample", "button at ", std::lround(lo.x), " ", std::lround(lo.y), " ", std::lround(hi.x - lo.x), " ",
                    std::lround(hi.y - lo.y), " colour ", std::lround(c.x * 255), " ", std::lround(c.y * 255), " ",
                    std::lround(c.z * 255));
  if (engine::GameObject* go = label.Get()) {
    auto text = engine::RectTransform::Of(*go).WorldCorners();
    engine::Log::Debug("sample", "counter at ", std::lround(text[0].x), " ", std::lround(text[0].y), " ",
                      std::lround(text[2].x - text[0].x), " ", std::lround(text[2].y - text[0].y));
  }
}

void SampleTapCounter::OnApplicationFocus(bool focused) {
  if (focused) return;
  engine::Settings::SetInt(settingsKey, taps_);  // the engine saves the store right after
  engine::Log::Info("sample", "kept ", taps_, " tap(s)");
}

void SampleTapCounter::OnClick() {
  ++taps_;
  engine::Log::Info("sample", "taps ", taps_);
  ShowCount();
  if (engine::AudioSource* sound = clickSound.Get()) sound->Play();
  if (engine::Button* b = button.Get()) {
    engine::Transform& t = b->GetTransform();
    // A quick second tap can arrive while the last tween is still running; ending it first stops
    // two tweens from driving the same scale.
    engine::TweenManager::KillTweensOf(&t);
    t.SetLocalScale(glm::vec3(0.9f));
    engine::TweenScale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack).SetUnscaled();
  }
}

void SampleTapCounter::ShowCount() {
  std::string text = format;
  // Replaces the first {} only, so "Taps: {}" with 3 taps becomes "Taps: 3"; a format without {}
  // is shown unchanged.
  if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, std::to_string(taps_));
  if (engine::GameObject* go = label.Get())
    if (auto* t = go->GetComponent<engine::Text>()) t->SetText(text);
}

ENGINE_REGISTER_COMPONENT(SampleTapCounter);
