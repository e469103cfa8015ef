/*
 * Advances the child chunks every frame and wraps them by the length of the whole road.
 */
#include "app/sample/SampleRoad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void SampleRoad::Update() {
  engine::Transform& road = GetTransform();
  int count = road.ChildCount();
  float step = speed * engine::Time::DeltaTime();
  for (int i = 0; i < count; ++i) {
    engine::Transform* chunk = road.GetChild(i);
    glm::vec3 p = chunk->LocalPosition();
    p.z -= step;
    if (p.z < recycleZ) {
      // Adding the full length instead of assigning a fixed spot keeps the overshoot, so spacing
      // stays even: with eight chunks of 10, -16.1 becomes 63.9.
      p.z += chunkLength * static_cast<float>(count);
      // Collected coins come back on the chunk's next lap.
      for (int c = 0; c < chunk->ChildCount(); ++c) chunk->GetChild(c)->GetGameObject().SetActive(true);
    }
    chunk->SetLocalPosition(p);
  }
}

ENGINE_REGISTER_COMPONENT(SampleRoad);
