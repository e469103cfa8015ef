#pragma once
// What one asset file may ask for. A small file can describe a huge amount of work (a prefab
// holding two instances of a prefab holding two instances of ...); past these caps a load fails
// with a named fault, or the value is clamped with a warning. Set them before loading; the list
// with the reasons is in FORMAT.md.
#include <cstddef>
#include <cstdint>

namespace engine {

struct AssetLimits {
  // Files above this size are refused before they are read.
  uint64_t maxFileBytes = 64ull << 20;
  // Objects one scene or prefab builds, nested prefabs included.
  size_t maxObjectsPerInstantiation = 200'000;
  // Objects built from files into one scene in all: the scene's own and every prefab instantiated
  // into it afterwards (a road laying out its chunks); a tree gives its share back when its root dies.
  size_t maxObjectsPerScene = 200'000;
  // Bytes one scene load may decode in all: its images and meshes, and the objects built into
  // it at an estimate of kObjectBytes each (LoadBudget.h), so many small files stay within reach.
  uint64_t maxSceneBytes = 512ull << 20;
  // Prefabs inside prefabs, counted from the file itself.
  int maxPrefabNesting = 64;
  // Objects inside objects, through nested prefabs (building and destroying a tree recurse).
  int maxObjectDepth = 256;
  // Texture width and height, and their product.
  int maxTextureSide = 8192;
  uint64_t maxTexturePixels = 4096ull * 4096ull;
  // Bytes one image may decode to, whatever its header says (4096 x 4096 RGBA): the decoder's
  // buffers are capped, and files too short for the picture they claim are refused unread.
  uint64_t maxImageBytes = 64ull << 20;
  // Particle systems: the live particle cap and the emission rate are clamped to these.
  int maxParticles = 10'000;
  float maxEmissionRate = 10'000.0f;
  // Mesh vertices and triangle corners.
  size_t maxMeshVertices = 1'000'000;
  size_t maxMeshIndices = 3'000'000;
  // Font files, and the largest glyph box drawn, in pixels per side.
  uint64_t maxFontBytes = 16ull << 20;
  int maxGlyphPixels = 512;

  static AssetLimits& Current() {
    static AssetLimits limits;
    return limits;
  }
};

}  // namespace engine
