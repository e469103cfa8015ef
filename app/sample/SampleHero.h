#pragma once
// The sample's hero: follows a finger (or mouse) drag sideways between two limits, eases toward
// the dragged spot, and collects the coins it touches.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Signal.h"

class SampleHero : public engine::Behaviour {
  ENGINE_COMPONENT(SampleHero)

  void Fields(engine::FieldVisitor& v) override {
    v("minX", minX);
    v("maxX", maxX);
    v("dragWidth", dragWidth);
    v("followSharpness", followSharpness);
    v("pickupRadius", pickupRadius);
    v("coinName", coinName);
    v("burst", burst);
    v("coinSound", coinSound);
  }

  float minX = -1.7f;
  float maxX = 1.7f;
  float dragWidth = 0.8f;        // a drag across this share of the screen goes limit to limit
  float followSharpness = 14;    // higher follows the finger more tightly
  float pickupRadius = 0.9f;
  std::string coinName = "Coin";
  engine::Ref<engine::ParticleSystem> burst;  // played where a coin is collected
  engine::Ref<engine::AudioSource> coinSound;

  float TargetX() const { return targetX_; }
  int Coins() const { return coins_; }
  // Raised with the world position of each coin collected.
  engine::OwnedSignal<SampleHero, glm::vec3> CoinCollected;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Steer();
  void Collect();
  float targetX_ = 0;
  int coins_ = 0;
};
