/*
 * Assembles a playable scene: light and fog, a camera, a looping road with coins and trees, and a
 * hero with its coin effect. Objects are created parent first, since children are placed in their
 * parent's local space. The pieces depend on each other through values set here: SampleHero finds
 * coins by name, SampleRoad reactivates the direct children of a chunk, and the chunk spacing must
 * agree with the wrap distance.
 */
#include "app/sample/SampleSceneBuilder.h"

#include "app/sample/SampleHero.h"
#include "app/sample/SampleRoad.h"
#include "app/sample/SampleSpinner.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {

// Creates one coloured primitive, with position and scale relative to the parent. The object is
// returned so that callers can add to it, as the coins do with their spinner.
GameObject* Shape(const char* name, Transform* parent, PrimitiveType type, glm::vec3 pos, glm::vec3 scale,
                  Color color, Shading shading = Shading::Flat) {
  GameObject* go = GameObject::Create(name, parent);
  go->GetTransform().SetLocalPosition(pos);
  go->GetTransform().SetLocalScale(scale);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->SetPrimitive(type);
  mr->SetColor(color);
  mr->GetMaterial().shading = shading;
  return go;
}

}  // namespace

void BuildSampleScene() {
  // Lives until the function returns, so everything below is created and configured while it
  // exists.
  ActivationScope scope;
  GameObject* settings = GameObject::Create("RenderSettings");
  auto* rs = settings->AddComponent<RenderSettings>();
  // Shared by the fog and the camera background, so distant geometry fades into the backdrop
  // instead of standing out against it.
  const Color sky{0.6f, 0.82f, 0.98f, 1};
  rs->ambientColor = {0.56f, 0.58f, 0.66f, 1};
  rs->fogColor = sky;
  rs->fogStart = 18;
  // A wrapped chunk reappears with its origin near z 64, about 70 units from the camera at z -6.2,
  // so the fog hides its arrival.
  rs->fogEnd = 70;

  GameObject* sun = GameObject::Create("Sun");
  sun->GetTransform().SetEulerAngles({50, -35, 0});
  auto* light = sun->AddComponent<Light>();
  light->color = {1.0f, 0.96f, 0.88f, 1};
  light->intensity = 0.62f;

  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag(Camera::kMainCameraTag);
  camera->GetTransform().SetPosition({0, 5.0f, -6.2f});
  camera->GetTransform().SetEulerAngles({22, 0, 0});
  auto* cam = camera->AddComponent<Camera>();
  cam->backgroundColor = sky;
  cam->fieldOfView = 60;
  cam->farClipPlane = 150;

  Shape("Ground", nullptr, PrimitiveType::Plane, {0, -0.3f, 30}, {20, 1, 20}, {0.56f, 0.82f, 0.45f, 1});

  GameObject* road = GameObject::Create("Road");
  auto* roadCtrl = road->AddComponent<SampleRoad>();
  const int chunks = 8;
  for (int i = 0; i < chunks; ++i) {
    GameObject* chunk = GameObject::Create("Chunk", &road->GetTransform());
    // Origins run from -10 to 60. Spacing is read from the component because SampleRoad wraps by
    // the same chunkLength; a different value here would open a gap or an overlap.
    chunk->GetTransform().SetLocalPosition({0, 0, -10.0f + static_cast<float>(i) * roadCtrl->chunkLength});
    Transform* ct = &chunk->GetTransform();
    // The even chunk count keeps the two shades alternating across the wrap too.
    Color tile = i % 2 ? Color{0.8f, 0.8f, 0.93f, 1} : Color{0.72f, 0.72f, 0.88f, 1};
    // The offset of 5 and depth of 10, here and on the rails, match the default chunkLength and
    // must change with it.
    Shape("Floor", ct, PrimitiveType::Box, {0, -0.2f, 5}, {6, 0.4f, 10}, tile);
    Shape("RailL", ct, PrimitiveType::Box, {-3.2f, 0.05f, 5}, {0.4f, 0.5f, 10}, {0.98f, 0.45f, 0.42f, 1});
    Shape("RailR", ct, PrimitiveType::Box, {3.2f, 0.05f, 5}, {0.4f, 0.5f, 10}, {0.98f, 0.45f, 0.42f, 1});
    for (int c = 0; c < 3; ++c) {
      // Shifts the lane order from chunk to chunk: chunk 0 gives x -1.8, 0, 1.8 and chunk 1 gives
      // 1.8, -1.8, 0.
      float x = static_cast<float>((i * 2 + c) % 3 - 1) * 1.8f;
      // The name must equal SampleHero's coinName, or the coin cannot be collected.
      GameObject* coin = Shape("Coin", ct, PrimitiveType::Cylinder, {x, 0.8f, 2.0f + static_cast<float>(c) * 3.0f},
                               {0.7f, 0.07f, 0.7f}, {1.0f, 0.8f, 0.15f, 1});
      // Tips the flat cylinder onto its edge; the 0, 40 and 80 degree turns keep a chunk's coins
      // from spinning in unison.
      coin->GetTransform().SetLocalEulerAngles({90, static_cast<float>(c * 40), 0});
      coin->AddComponent<SampleSpinner>();
    }
    // Trees beside the road, low-poly: a trunk and a round crown.
    for (float side : {-1.0f, 1.0f}) {
      // Distance from the centre cycles through 5.0, 7.1, 6.4 and 5.7 over four chunks, which
      // breaks up the rows.
      float x = side * (5.0f + static_cast<float>((i * 3) % 4) * 0.7f);
      Shape("Trunk", ct, PrimitiveType::Cylinder, {x, 0.6f, 3.0f + side}, {0.35f, 0.6f, 0.35f}, {0.55f, 0.38f, 0.25f, 1});
      GameObject* crown = Shape("Crown", ct, PrimitiveType::Sphere, {x, 1.9f, 3.0f + side}, {1.8f, 1.8f, 1.8f},
                                i % 3 ? Color{0.33f, 0.7f, 0.35f, 1} : Color{0.45f, 0.78f, 0.3f, 1});
      (void)crown;
    }
  }

  GameObject* hero = GameObject::Create("Hero");
  hero->GetTransform().SetPosition({0, 0.6f, 0});
  auto* heroCtrl = hero->AddComponent<SampleHero>();
  GameObject* sparkle = GameObject::Create("CoinBurst");
  auto* fx = sparkle->AddComponent<ParticleSystem>();
  fx->loop = false;
  // The effect stays idle until the hero moves it to a coin and calls Play.
  fx->playOnAwake = false;
  fx->duration = 0.5f;
  fx->startLifetime = 0.55f;
  fx->startSpeed = 4.5f;
  fx->startSpeedVariation = 0.4f;
  fx->startSize = 0.28f;
  fx->startSizeVariation = 0.3f;
  fx->endSizeFactor = 0.2f;
  fx->startColor = {1.0f, 0.82f, 0.12f, 1};
  fx->colorOverLifetime = true;
  fx->endColor = {1.0f, 0.55f, 0.05f, 0};
  fx->gravityModifier = 0.6f;
  // With no steady emission, the particles all come from the single burst of 24 at time 0.
  fx->rateOverTime = 0;
  fx->bursts = {{0, 24}};
  fx->shape = ParticleShape::Sphere;
  fx->shapeRadius = 0.3f;
  // World space leaves flying particles where they are when the emitter jumps to the next coin.
  fx->simulationSpace = ParticleSimulationSpace::World;
  fx->blendMode = ParticleBlendMode::Alpha;
  heroCtrl->burst = fx;
  Shape("Body", &hero->GetTransform(), PrimitiveType::Capsule, {0, 0, 0}, {0.8f, 0.6f, 0.8f}, {0.25f, 0.55f, 0.98f, 1});
  Shape("Head", &hero->GetTransform(), PrimitiveType::Sphere, {0, 0.85f, 0}, {0.55f, 0.55f, 0.55f}, {1.0f, 0.85f, 0.7f, 1});
  // A soft round shadow keeps the hero on the road without a shadow pass.
  Shape("Shadow", &hero->GetTransform(), PrimitiveType::Cylinder, {0, -0.58f, 0}, {1.1f, 0.005f, 1.1f},
        {0.1f, 0.1f, 0.25f, 0.22f}, Shading::Unlit);
}
