/*
 * Turns its object by an angle scaled to frame time, so the speed does not depend on the frame
 * rate.
 */
#include "app/sample/SampleSpinner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void SampleSpinner::Update() {
  GetTransform().Rotate(degreesPerSecond * engine::Time::DeltaTime(), engine::Space::World);
}

ENGINE_REGISTER_COMPONENT(SampleSpinner);
