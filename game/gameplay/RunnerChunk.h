#pragma once
// One piece of road. Slides while a run is going; hides itself once past the spawner's zone.
// The finish chunk names its LevelEndCheck so the level can find it.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class ChunkSpawner;
class GameManager;
class LevelEndCheck;

class RunnerChunk : public BaseComponent {
  ENGINE_COMPONENT(RunnerChunk)

 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<ChunkSpawner> spawner;
  engine::Ref<LevelEndCheck> mEndCheck;

 protected:
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool mRegistered = false;
  // The game kept at hand: every chunk asks it each frame whether the run goes on.
  engine::Ref<GameManager> game_;
};

}  // namespace game
