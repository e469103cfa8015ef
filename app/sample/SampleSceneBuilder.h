#pragma once
namespace engine {
class Scene;
}

// Builds the sample scene in code into the active scene.
void BuildSampleScene();
