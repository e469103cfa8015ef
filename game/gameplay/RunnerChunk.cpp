/*
 * Slides a road piece by the spawner's direction and speed while the game runs, and in the fixed
 * step has the spawner hide it once past the zone. Without a spawner it does neither.
 */
#include "game/gameplay/RunnerChunk.h"

#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelEndCheck.h"

namespace game {

void RunnerChunk::Fields(engine::FieldVisitor& v) { v("mEndCheck", mEndCheck); }

void RunnerChunk::OnEnable() {
  // Only the first enabling hands over the end check; a chunk shown again leaves the level's
  // alone.
  if (mRegistered) return;
  mRegistered = true;
  if (LevelEndCheck* end = mEndCheck.Get())
    if (LevelBase* level = GameManager::Instance().mCurrentLevel.Get()) level->mEndCheck = end;
}

void RunnerChunk::Update() {
  ChunkSpawner* road = spawner.Get();
  if (!road) return;
  GameManager* game = game_.Get();
  if (!game) {
    game = &GameManager::Instance();
    game_ = game;
  }
  if (!game->IsRunning()) return;
  GetTransform().Translate(road->moveDirection * road->movingSpeed * engine::Time::DeltaTime(), engine::Space::Self);
}

void RunnerChunk::FixedUpdate() {
  ChunkSpawner* road = spawner.Get();
  if (!road) return;
  const glm::vec3 p = GetTransform().Position();
  const float zone = road->destoryZone;
  bool past = false;
  switch (road->axis) {
    case SpawnAxis::XPositive: past = p.x > zone; break;
    // The zone is mirrored for negative axes and its edge still counts as inside: with zone 50, x
    // = -50 stays and -51 is hidden.
    case SpawnAxis::XNegative: past = p.x < -zone; break;
    case SpawnAxis::ZPositive: past = p.z > zone; break;
    case SpawnAxis::ZNegative: past = p.z < -zone; break;
  }
  if (past) road->HideChunk(GetGameObject());
}

ENGINE_REGISTER_COMPONENT(RunnerChunk);

}  // namespace game
