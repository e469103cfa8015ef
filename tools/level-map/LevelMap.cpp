// A top-down map of a level's road, for seeing a whole run at a glance without playing it:
//   build/dev/tools/level-map LEVEL OUT.png
// LEVEL is a number (Levels/Level<N>.scene), a name (Levels/<name>.scene) or a scene address.
// The level is built as the game builds it (the road laid out by its own spawner) and drawn from
// above in its own colours: the road runs left to right in strips, the hero's left (+Z) up. On
// top: coins (yellow dots), props (diamonds in the pickup's colour), enemies (red rings),
// obstacles (dark red outlines), end points (white ticks), the finish (a chequered line), the
// hero's start (a blue dot) and
// each chunk's start (a thin line; every fifth thicker). RUNNER_ASSETS_DIR picks another assets
// folder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LevelCoinItem.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/LevelNormalEnemy.h"
#include "game/gameplay/LevelObstacle.h"
#include "game/gameplay/LevelPrpoBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/RunnerChunk.h"

namespace {

// Two kinds of length meet here: kScale, kHalfWidth and kStripLength turn world units into pixels,
// while kGap is already in pixels. The picture of the road is 2 * 14 * 6 = 168 pixels high, and a
// strip is 150 * 6 = 900 pixels wide.
constexpr float kScale = 6.0f;        // pixels per unit
constexpr float kHalfWidth = 14.0f;   // units either side of the road's middle
constexpr float kStripLength = 150.0f;
constexpr int kGap = 10;

// Channels count from 0 to 1 but are not held to that range until Strips clamps them.
struct Rgb {
  float r, g, b;
};

// The whole road in one long picture; cut into strips at the end.
class Canvas {
 public:
  // Triangles go in first and compete by height through depth_; marks then go over them through
  // Put. The extra column gives the far edge its own pixel: from -4 to 154 is 158 * 6 + 1 = 949
  // columns.
  Canvas(float x0, float x1) : x0_(x0), w_(static_cast<int>(std::ceil((x1 - x0) * kScale)) + 1),
                               h_(static_cast<int>(2 * kHalfWidth * kScale)) {
    pixels_.assign(static_cast<size_t>(w_) * h_, Rgb{0.80f, 0.80f, 0.84f});
    // Lower than the ground of a level is expected to be, so the first triangle over a pixel
    // replaces the background.
    depth_.assign(pixels_.size(), -1e9f);
  }
  int W() const { return w_; }
  int H() const { return h_; }
  float Px(float x) const { return (x - x0_) * kScale; }
  // Rows grow downward while +Z points up, hence the subtraction: z = 14 lands on row 0 and z = 0
  // on row 84.
  float Py(float z) const { return (kHalfWidth - z) * kScale; }

  // One triangle seen from above, kept where it is the highest thing yet.
  void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Rgb colour) {
    float ax = Px(a.x), ay = Py(a.z), bx = Px(b.x), by = Py(b.z), cx = Px(c.x), cy = Py(c.z);
    // Twice the signed area. The weights below are divided by it, so the signs cancel and
    // triangles of either winding are filled.
    float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    // A triangle seen edge-on, such as one in an upright wall, covers no area from above and would
    // make the weights divide by zero.
    if (std::abs(area) < 1e-6f) return;
    // The box is clamped to the canvas; for a triangle wholly outside, the minimum ends up past
    // the maximum and the loops do nothing.
    int minX = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
    int maxX = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
    int minY = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
    int maxY = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        // Each weight is the share of the area facing one corner: w0 is 1 at a and 0 along the
        // edge from b to c. A negative weight means the pixel's centre lies outside.
        float w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
        float w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float height = w0 * a.y + w1 * b.y + w2 * c.y;
        size_t i = static_cast<size_t>(y) * w_ + x;
        // At equal heights the later triangle wins, so the order of drawing decides between
        // coplanar faces.
        if (height < depth_[i]) continue;
        depth_[i] = height;
        pixels_[i] = colour;
      }
  }

  // The centre is in world units, but radius and ring are in pixels. With radius 6 and ring 2.5,
  // the fill reaches 3.5 pixels out and the edge colour takes the rest up to 6.
  void Dot(float x, float z, float radius, Rgb fill, Rgb edge, float ring = 1.2f) {
    float cx = Px(x), cy = Py(z);
    for (int y = static_cast<int>(cy - radius - 2); y <= static_cast<int>(cy + radius + 2); ++y)
      for (int px = static_cast<int>(cx - radius - 2); px <= static_cast<int>(cx + radius + 2); ++px) {
        float d = std::hypot(px + 0.5f - cx, y + 0.5f - cy);
        if (d <= radius - ring) Put(px, y, fill);
        else if (d <= radius) Put(px, y, edge);
      }
  }
  void Diamond(float x, float z, float radius, Rgb fill) {
    float cx = Px(x), cy = Py(z);
    for (int y = static_cast<int>(cy - radius - 2); y <= static_cast<int>(cy + radius + 2); ++y)
      for (int px = static_cast<int>(cx - radius - 2); px <= static_cast<int>(cx + radius + 2); ++px) {
        // Distance counted as columns plus rows, which makes the shape of equal distance a diamond
        // instead of a circle.
        float d = std::abs(px + 0.5f - cx) + std::abs(y + 0.5f - cy);
        if (d <= radius - 1.5f) Put(px, y, fill);
        else if (d <= radius) Put(px, y, {1, 1, 1});
      }
  }
  void Rect(float xa, float za, float xb, float zb, Rgb edge) {
    // The corners may come in either order. The larger z gives the upper row because Py flips the
    // axis, and the two-pixel outline grows inward from these edges.
    int x0 = static_cast<int>(Px(std::min(xa, xb))), x1 = static_cast<int>(Px(std::max(xa, xb)));
    int y0 = static_cast<int>(Py(std::max(za, zb))), y1 = static_cast<int>(Py(std::min(za, zb)));
    for (int x = x0; x <= x1; ++x)
      for (int t = 0; t < 2; ++t) Put(x, y0 + t, edge), Put(x, y1 - t, edge);
    for (int y = y0; y <= y1; ++y)
      for (int t = 0; t < 2; ++t) Put(x0 + t, y, edge), Put(x1 - t, y, edge);
  }
  // A line across the road at x, `width` pixels wide, between z = -half and +half.
  void Across(float x, float half, int width, Rgb a, Rgb b, int dash = 0) {
    int px = static_cast<int>(Px(x));
    // With dash 0 the test stops before dividing, and the line is solid in `a`. Otherwise squares
    // of `dash` pixels alternate: with dash 3, row 66 starts in `a` (22 + 0 is even) and turns to
    // `b` at the fourth column (22 + 1 is odd).
    for (int y = static_cast<int>(Py(half)); y <= static_cast<int>(Py(-half)); ++y)
      for (int t = 0; t < width; ++t) Put(px + t, y, dash && ((y / dash + t / dash) % 2) ? b : a);
  }

  // Strips of kStripLength one under the other, as RGBA rows.
  std::vector<uint8_t> Strips(int& outW, int& outH) const {
    const int stripW = static_cast<int>(kStripLength * kScale);
    // Rounded up, so a remainder gets a strip of its own: 949 columns give (949 + 899) / 900 = 2
    // strips, and a sheet of 920 by 366 pixels.
    const int strips = (w_ + stripW - 1) / stripW;
    outW = stripW + 2 * kGap;
    outH = strips * (h_ + kGap) + kGap;
    std::vector<uint8_t> rgba(static_cast<size_t>(outW) * outH * 4, 0);
    // Opaque paper colour everywhere first; it stays visible in the gaps and after the end of the
    // last, shorter strip.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 0xF4, rgba[i + 1] = 0xF1, rgba[i + 2] = 0xEA, rgba[i + 3] = 0xFF;
    for (int s = 0; s < strips; ++s)
      for (int y = 0; y < h_; ++y)
        for (int x = 0; x < stripW && s * stripW + x < w_; ++x) {
          const Rgb& c = pixels_[static_cast<size_t>(y) * w_ + s * stripW + x];
          size_t o = (static_cast<size_t>(kGap + s * (h_ + kGap) + y) * outW + kGap + x) * 4;
          // Material colour times vertex colour may pass 1, and without the clamp the value would
          // not fit a byte.
          rgba[o] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
          rgba[o + 1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
          rgba[o + 2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
        }
    return rgba;
  }

 private:
  void Put(int x, int y, Rgb c) {
    // Marks near the border may hang over it, so clipping is done here once for all the shapes.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    size_t i = static_cast<size_t>(y) * w_ + x;
    pixels_[i] = c;
    // Puts the mark above any mesh, so a triangle drawn afterwards cannot cover it. Put itself
    // does not compare depths: between two marks, the later one shows.
    depth_[i] = 1e9f;
  }

  float x0_;
  int w_, h_;
  std::vector<Rgb> pixels_;
  std::vector<float> depth_;
};

Rgb PropColour(game::PropType type) {
  switch (type) {
    case game::PropType::Magnet: return {1.0f, 0.42f, 0.42f};
    case game::PropType::Enegy: return {1.0f, 0.82f, 0.25f};
    case game::PropType::Invicible: return {0.43f, 0.78f, 1.0f};
    case game::PropType::AddSpeed: return {0.48f, 0.83f, 0.54f};
    case game::PropType::SlowDown: return {0.70f, 0.62f, 0.86f};
  }
  // Reached only by a value outside the cases above; such a prop is drawn white.
  return {1, 1, 1};
}

// The forms are tried in order: a full address is kept as it is, "3" becomes Levels/Level3.scene,
// and any other name, such as "Level3", only gets the folder and the ending.
std::string SceneAddress(const std::string& level) {
  if (level.size() > 6 && level.compare(level.size() - 6, 6, ".scene") == 0) return level;
  if (!level.empty() && level.find_first_not_of("0123456789") == std::string::npos) return "Levels/Level" + level + ".scene";
  return "Levels/" + level + ".scene";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: level-map LEVEL OUT.png   (LEVEL: 3, Level3 or Levels/Level3.scene)\n");
    return 2;
  }
  const std::string scene = SceneAddress(argv[1]);
  engine::EngineConfig config;
  config.seed = 1;
  engine::HeadlessHost host(config);
  engine::Engine& engine = host.GetEngine();
  auto& loader = engine.System<engine::AssetLoader>();
  loader.SetMode(engine::AssetLoader::Mode::Inline);
  // Set by the callback through a reference. If it has not run with success within the three steps
  // below, the level counts as not opened.
  bool loaded = false;
  loader.LoadScene(scene, [&loaded](bool ok) { loaded = ok; });
  for (int i = 0; i < 3; ++i) host.Step();
  if (!loaded) {
    std::fprintf(stderr, "level-map: %s could not be opened (see the log above)\n", scene.c_str());
    return 1;
  }
  auto& scenes = engine.Scenes();
  auto chunks = scenes.FindObjectsOfType<game::RunnerChunk>();
  auto spawners = scenes.FindObjectsOfType<game::ChunkSpawner>();
  // Also guards the front() and back() calls below, which need at least one spawner and one chunk.
  if (chunks.empty() || spawners.empty()) {
    std::fprintf(stderr, "level-map: %s has no road (no ChunkSpawner, or no chunks laid out)\n", scene.c_str());
    return 1;
  }
  const float chunkSize = spawners.front()->chunkSize;
  std::vector<float> starts;
  for (auto* c : chunks) starts.push_back(c->GetTransform().Position().x);
  // Sorted so that the ends give the canvas its extent and the index below counts chunks along the
  // road.
  std::sort(starts.begin(), starts.end());
  // A chunk's position is its start, so the last one needs chunkSize more; 4 units of margin are
  // left at both ends.
  Canvas canvas(starts.front() - 4, starts.back() + chunkSize + 4);

  // The level in its own colours, lit from above so shapes read.
  for (auto* r : scenes.FindObjectsOfType<engine::MeshRenderer>()) {
    const engine::MeshData* mesh = r->Mesh();
    if (!mesh) continue;
    const glm::mat4& m = r->GetTransform().LocalToWorld();
    const engine::Color base = r->GetMaterial().color;
    if (base.a < 0.4f) continue;  // halos and glows would hide what they surround
    // The bound skips an incomplete triple at the end of the index list.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      const engine::MeshVertex* v[3] = {&mesh->vertices[mesh->indices[i]], &mesh->vertices[mesh->indices[i + 1]],
                                        &mesh->vertices[mesh->indices[i + 2]]};
      glm::vec3 p[3];
      for (int k = 0; k < 3; ++k) p[k] = glm::vec3(m * glm::vec4(v[k]->position, 1));
      // Taken from the transformed corners, so the object's rotation and scale are already in it.
      glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
      float len = glm::length(n);
      // A level face gets 1.0, an upright one 0.62 and a 45-degree slope about 0.89. The absolute
      // value makes winding irrelevant, and a triangle without area avoids the division.
      float light = len > 0 ? 0.62f + 0.38f * std::abs(n.y) / len : 1.0f;
      // One flat colour for the whole triangle: the mean of its corners, tinted by the material
      // and the light.
      glm::vec4 vc = (v[0]->color + v[1]->color + v[2]->color) / 3.0f;
      canvas.Triangle(p[0], p[1], p[2], {base.r * vc.x * light, base.g * vc.y * light, base.b * vc.z * light});
    }
  }

  const Rgb ink{0.16f, 0.16f, 0.30f};
  // Marks start here, after the meshes, and overlap in the order of the loops that follow.
  for (size_t i = 0; i < starts.size(); ++i) canvas.Across(starts[i], 3.2f, i % 5 == 0 ? 3 : 1, ink, ink);
  for (auto* o : scenes.FindObjectsOfType<game::LevelObstacle>()) {
    engine::Collider* c = o->mCollider.Get();
    // The obstacle's own reference comes first, then a collider on the same object. With neither
    // there is no extent to outline, and the obstacle is left off the map.
    if (!c) c = o->GetGameObject().GetComponent<engine::Collider>();
    if (!c) continue;
    auto b = c->GetBounds();
    canvas.Rect(b.min.x, b.min.z, b.max.x, b.max.z, {0.62f, 0.08f, 0.12f});
  }
  for (auto* c : scenes.FindObjectsOfType<game::LevelCoinItem>()) {
    glm::vec3 p = c->GetTransform().Position();
    canvas.Dot(p.x, p.z, 3.2f, {1.0f, 0.84f, 0.2f}, {0.55f, 0.38f, 0.0f});
  }
  for (auto* p : scenes.FindObjectsOfType<game::LevelPrpoBase>()) {
    glm::vec3 at = p->GetTransform().Position();
    canvas.Diamond(at.x, at.z, 7.0f, PropColour(p->mPropType));
  }
  for (auto* e : scenes.FindObjectsOfType<game::LevelNormalEnemy>()) {
    glm::vec3 p = e->GetTransform().Position();
    canvas.Dot(p.x, p.z, 6.0f, {1.0f, 1.0f, 1.0f}, {0.86f, 0.12f, 0.2f}, 2.5f);
  }
  for (auto* end : scenes.FindObjectsOfType<game::LevelEndCheck>()) {
    for (auto& point : end->mPos)
      if (engine::Transform* t = point.Get()) canvas.Across(t->Position().x, 3.0f, 2, {1, 1, 1}, {1, 1, 1});
    // Six pixels wide in squares of three: two columns of chequers.
    canvas.Across(end->GetTransform().Position().x, 3.2f, 6, {1, 1, 1}, ink, 3);
  }

  // Drawn last, so the start stays visible over the other marks.
  for (auto* p : scenes.FindObjectsOfType<game::PlayerCtrl>()) {
    glm::vec3 at = p->GetTransform().Position();
    canvas.Dot(at.x, at.z, 8.0f, {0.31f, 0.62f, 0.96f}, {1, 1, 1}, 2.5f);
  }

  int w = 0, h = 0;
  std::vector<uint8_t> rgba = canvas.Strips(w, h);
  std::string error;
  if (!engine::WritePng(argv[2], w, h, rgba.data(), &error)) {
    std::fprintf(stderr, "level-map: cannot write %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  // Counts the objects found in the scene, not the marks drawn: an obstacle skipped for want of a
  // collider is still included.
  std::printf("level-map: %s: %zu chunks, %zu coins, %zu props, %zu enemies, %zu obstacles -> %s (%d x %d)\n",
              scene.c_str(), chunks.size(), scenes.FindObjectsOfType<game::LevelCoinItem>().size(),
              scenes.FindObjectsOfType<game::LevelPrpoBase>().size(),
              scenes.FindObjectsOfType<game::LevelNormalEnemy>().size(),
              scenes.FindObjectsOfType<game::LevelObstacle>().size(), argv[2], w, h);
  return 0;
}
