#pragma once
// Gathers the frame from the scene at the render phase and hands it to the installed backend.
//   3-D pass: the main camera as the brain placed it (or a default view), one directional light with ambient
//             and fog, opaque meshes grouped by mesh, then see-through meshes and particles back
//             to front within their sorting order.
//   UI pass:  above it, in canvas sorting order, quads batched by texture, material and clip
//             (non-overlapping runs may join an earlier batch of their kind).
// Contributors that are not mesh renderers (particles, UI canvases) add to the frame through
// gatherers, so this layer needs no knowledge of them.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class Transform;
class Texture;
class RenderSettings;
class UISystem;
struct UIDrawList;
class Renderer;

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  // Late, so every other system has placed its objects and built its draw lists.
  int Order() const override { return 1000; }
  void OnRender() override;

  // Not owned; the host keeps it alive while installed and uninstalls it with nullptr.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* Backend() const { return backend_; }

  // Fills `frame` from the loaded scenes for a screen of the given pixel size. Meshes whose box
  // lies wholly outside the camera's view are left out (culling).
  void Gather(RenderFrame& frame, int width, int height);
  // Culling on (the default) or off, for comparing; RUNNER_NO_CULLING=1 starts it off.
  void SetCulling(bool on) { culling_ = on; }
  bool Culling() const { return culling_; }
  // Batching on (the default) or off, for comparing; RUNNER_NO_BATCHING=1 starts it off. Off, each
  // see-through mesh is a call of its own and UI sprites draw from their own textures.
  void SetBatching(bool on) { batching_ = on; }
  bool Batching() const { return batching_; }
  // Small round shapes drawn with fewer sides (the default) or always whole, for comparing;
  // RUNNER_NO_LOD=1 starts it off.
  void SetLevelOfDetail(bool on) { levelOfDetail_ = on; }
  bool LevelOfDetail() const { return levelOfDetail_; }

  // A gatherer adds its draws to the frame after the meshes (particles, UI); it runs in
  // ascending `order`. Returns an id for RemoveGatherer.
  using Gatherer = std::function<void(RenderFrame&)>;
  int AddGatherer(int order, Gatherer gatherer);
  void RemoveGatherer(int id);
  // The texture at `address` as a gatherer's draw names it: loaded once (a missing one is
  // logged once by the loader and draws untextured).
  TextureImage ParticleTexture(const std::string& address);

  // The view of a camera as the frame needs it.
  static CameraView ViewOf(const Camera& camera, int width, int height);

  const RenderStats& LastStats() const { return stats_; }
  const RenderFrame& LastFrame() const { return frame_; }

  // Renderer book-keeping (called from Renderer's hooks).
  void Register(Renderer& r);
  void Unregister(Renderer& r);
  size_t RendererCount() const { return renderers_.size(); }
  void OnLayerChanged(Renderer& r);
  void OnMeshChanged(MeshRenderer& r);
  // The first enabled light and settings are the scene's (in enable order).
  void AddLight(Light& l) { lights_.push_back(&l); }
  void RemoveLight(Light& l) { std::erase(lights_, &l); }
  void AddSettings(RenderSettings& s) { settings_.push_back(&s); }
  void RemoveSettings(RenderSettings& s) { std::erase(settings_, &s); }

 private:
  // Mesh renderers are grouped by the transform they move with: a child of a scene root (a road
  // chunk, the hero's model) or the root itself. Each member keeps its box in that transform's
  // space, and the group the box around them all, so a group wholly outside the view is left out
  // with one test, and a member outside it with one more, neither read. Transform's change stamps
  // tell which members moved within their group since it last looked.
  struct MeshEntry {
    MeshRenderer* renderer = nullptr;
    int32_t group = -1;
    int32_t slot = -1;  // in its group's members
    int layer = 0;
    bool stale = true;       // its box waits to be worked out again
    bool countable = false;  // it has a mesh to draw
    bool unsettled = false;  // its mesh may change unheard (MeshRenderer::MeshSettled)
    glm::vec3 center{0.0f}, extent{0.0f};  // its box in the group root's space
    // What it draws, as last looked at (every frame for an unsettled one, before any draw).
    const MeshData* mesh = nullptr;
    MeshData::Box box{};  // the mesh's own
    int8_t round = -1;  // which round primitive it is, for a coarser stand-in
    float boxLength = 0;
  };
  struct MeshGroup {
    Transform* root = nullptr;  // read only while rootRef resolves
    Ref<Transform> rootRef;
    std::vector<int32_t> members;  // into meshes_
    uint64_t epoch = 0;            // the change epoch it last looked in
    glm::vec3 lo{0.0f}, hi{0.0f};  // around its members' boxes, in the root's space
    bool stale = true;             // some member's box, or who the members are, changed
    bool boxed = false;            // some member has something to draw
    bool unsettled = false;        // some member is: each is looked at every frame
    int countable = 0;
    uint32_t layerBits = 0;  // layers (below 32) of the countable members
  };
  static Transform& GroupRootOf(Transform& t);
  int32_t GroupFor(Transform& root);
  void AddToGroup(int32_t entry, int32_t group);
  void RemoveFromGroup(int32_t entry);
  void ForgetRoot(int32_t group);
  void MarkStale(int32_t entry);
  // Finds the members that moved within their group since it last looked, and those that now
  // belong to another group (reparented, or their root is gone).
  void FindMoved(uint64_t epoch);
  void BoxGroup(MeshGroup& g, const glm::mat4& rootWorld);

  void GatherUi(UISystem& ui, RenderFrame& frame);
  void SortDraws(RenderFrame& frame);
  // `order`: the see-through draws' indices, back to front.
  void GroupSeeThrough(RenderFrame& frame, const std::vector<uint32_t>& order);
  TextureImage FontAtlasImage(const void* atlas);
  static bool GlyphsChangedSince(const void* page, uint32_t version, glm::ivec4& bounds);

  RenderBackend* backend_ = nullptr;
  bool culling_ = true;
  bool batching_ = true;
  bool levelOfDetail_ = true;
  RenderFrame frame_;
  RenderStats stats_;
  struct GathererEntry {
    int id;
    int order;
    Gatherer fn;
  };
  std::vector<GathererEntry> gatherers_;
  int nextGathererId_ = 1;
  std::vector<Renderer*> renderers_;
  std::vector<MeshEntry> meshes_;
  std::vector<uint64_t> drawMarks_;  // by registry index: what the gather looks at closely
  std::vector<uint64_t> insideMarks_;  // by registry index: what lies wholly inside the view
  std::vector<MeshGroup> groups_;
  std::vector<int32_t> freeGroups_;
  std::unordered_map<const Transform*, int32_t> groupOf_;
  std::vector<UIDrawList> uiLists_;
  // The UI pass keeps what it made from each list (its runs of quads, in pixels, pointing into
  // the atlas) while the list, the images it names and where the atlas put them stay the same
  // (and the camera, for a world-space canvas); the batches are joined from the runs each frame,
  // and kept whole while no list's runs were made again.
  struct UiSource {
    const Texture* texture = nullptr;
    const void* fontAtlas = nullptr;
    TextureImage image;  // as this frame sees it
    bool operator==(const UiSource& o) const { return texture == o.texture && fontAtlas == o.fontAtlas; }
  };
  struct UiRun {
    UiBatch key;  // texture, material and clip
    UiSource source;
    bool atlased = false;
    glm::vec2 lo{0.0f}, hi{0.0f};  // bounds of what it draws, in pixels
    uint32_t first = 0, count = 0;  // into its list's run vertices
  };
  struct UiListRuns {
    uint64_t version = 0;  // of the list they were made from; 0: none
    std::vector<UiRun> runs;
    std::vector<UiVertex> vertices;
  };
  struct PendingUiBatch {
    UiBatch key;
    UiSource source;
    bool atlased = false;
    glm::vec2 lo{0.0f}, hi{0.0f};
    std::vector<std::pair<uint32_t, uint32_t>> members;  // (list, run)
  };
  static TextureImage ImageOf(const Texture* t);
  TextureImage SourceImage(const void* fontAtlas, const Texture* texture) {
    return fontAtlas ? FontAtlasImage(fontAtlas) : ImageOf(texture);
  }
  // Gathers this frame's images (and packs them); false when one the last frame had changed kind.
  bool CollectUiSources();
  void MakeUiRuns(const UIDrawList& list, UiListRuns& out, const glm::mat4& viewProjection, glm::vec2 screen);
  TextureImage BatchTexture(const UiSource& source, bool atlased);
  std::vector<UiSource> uiSources_, uiLastSources_;
  struct ListSources {
    uint64_t version = 0;  // of the list they were read from
    std::vector<UiSource> sources;
  };
  std::vector<ListSources> uiListSources_;
  std::vector<UiListRuns> uiRuns_;
  uint64_t uiRunsLayouts_ = ~0ull;
  bool uiRunsBatching_ = false;
  glm::mat4 uiRunsViewProjection_{0.0f};
  glm::vec2 uiRunsScreen_{0.0f};
  std::vector<UiVertex> uiKeptVertices_;
  std::vector<UiBatch> uiKeptBatches_;
  std::vector<std::pair<UiSource, bool>> uiKeptBatchSources_;  // (source, atlased) per kept batch
  size_t uiKeptLists_ = 0;
  bool uiKept_ = false;
  std::vector<PendingUiBatch> uiPending_;  // kept between frames for their capacity
  UiAtlas atlas_;
  std::vector<std::pair<uint32_t, uint32_t>> seeThroughMembers_;
  std::vector<MeshDraw> seeThroughScratch_, opaqueScratch_;
  // Sorting scratch, kept for its capacity.
  struct MeshKind {
    uint64_t meshId;
    int shading;
    bool operator<(const MeshKind& o) const { return meshId != o.meshId ? meshId < o.meshId : shading < o.shading; }
  };
  std::vector<MeshKind> kinds_;
  std::vector<int32_t> kindSlots_, kindOfDraw_;
  std::vector<uint32_t> kindRank_, kindFirst_, drawOrder_;
  std::vector<uint64_t> orderKeys_;  // kind rank or distance, then draw
  struct SeeThroughKey {
    int sortingOrder;
    float distance;
    uint32_t draw;
  };
  std::vector<SeeThroughKey> seeThroughKeys_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> particleTextures_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
};

}  // namespace engine
