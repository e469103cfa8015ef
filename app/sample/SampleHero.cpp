/*
 * Each frame turns drag and arrow-key input into a target x, moves the hero part of the way there,
 * then gathers the coins within reach. Steering runs before collecting, so the distance test uses
 * this frame's position. The target is kept apart from the transform, so input adds up even while
 * the hero is still catching up.
 */
#include "app/sample/SampleHero.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

void SampleHero::Start() { targetX_ = GetTransform().Position().x; }

void SampleHero::Steer() {
  // World units per pixel: with the default limits and a 1000-pixel screen, 3.4 / (1000 * 0.8) =
  // 0.00425, so 800 pixels cover the full range. The max keeps a zero screen width out of the
  // divisor.
  float perPixel = (maxX - minX) / (std::max(1.0f, static_cast<float>(engine::Screen::Width())) * dragWidth);
  for (const engine::Touch& t : engine::Input::Touches())
    if (t.fingerId == 0 && t.phase == engine::TouchPhase::Moved) targetX_ += t.deltaPosition.x * perPixel;
  float keys = (engine::Input::GetKey(engine::KeyCode::Right) ? 1.0f : 0.0f) -
               (engine::Input::GetKey(engine::KeyCode::Left) ? 1.0f : 0.0f);
  targetX_ += keys * (maxX - minX) * engine::Time::DeltaTime();
  // Clamping the stored target, not just the position, means a drag past a limit leaves no excess
  // to undo before the hero turns back.
  targetX_ = std::clamp(targetX_, minX, maxX);

  glm::vec3 p = GetTransform().Position();
  // Exponential easing keeps the pace the same at different frame rates; at sharpness 14 and 1/60
  // s, k is about 0.21.
  float k = 1.0f - std::exp(-followSharpness * engine::Time::DeltaTime());
  float nx = p.x + (targetX_ - p.x) * k;
  // Lean into the turn a little.
  float lean = std::clamp((targetX_ - nx) * -25.0f, -18.0f, 18.0f);
  GetTransform().SetPosition({nx, p.y, p.z});
  GetTransform().SetEulerAngles({0, 0, lean});
}

void SampleHero::Collect() {
  glm::vec3 me = GetTransform().Position();
  // Coins are gathered first and handled afterwards, so deactivation and CoinCollected handlers
  // never run in the middle of the walk.
  std::vector<engine::GameObject*> hits;
  for (engine::Scene* s : engine::Engine::Current().Scenes().LoadedScenes())
    for (const auto& root : s->Roots())
      root->Walk(false, [&](const engine::GameObject& g) {
        if (g.GetName() == coinName && glm::distance(g.GetTransform().Position(), me) < pickupRadius + 0.3f)
          hits.push_back(const_cast<engine::GameObject*>(&g));
        return true;
      });
  for (engine::GameObject* coin : hits) {
    glm::vec3 at = coin->GetTransform().Position();
    // Deactivated rather than destroyed, because SampleRoad switches the same object on again when
    // its chunk wraps.
    coin->SetActive(false);
    ++coins_;
    if (engine::ParticleSystem* fx = burst.Get()) {
      fx->GetTransform().SetPosition(at);
      fx->Play();
    }
    if (engine::AudioSource* sound = coinSound.Get()) sound->Play();
    engine::Log::Debug("sample", "coin collected at frame ", engine::Time::FrameCount(), ", ", coins_, " so far");
    CoinCollected.Emit(at);
  }
}

void SampleHero::Update() {
  Steer();
  Collect();
}

ENGINE_REGISTER_COMPONENT(SampleHero);
