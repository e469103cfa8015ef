#pragma once
// Shared pages for the UI's sprites, packed at first sight: the images a screen draws (panels,
// buttons, icons, plain rectangles, the fonts' glyph pages) land on one texture, so the screen
// draws in a call or two instead of one per image. The sprite files stay what they are; only the frame's draws point
// into a page. Each image is copied with its edge pixels repeated around it, so linear filtering
// reads what clamping to the image's own edge read, and the picture stays the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace engine {

class UiAtlas {
 public:
  static constexpr int kPageWidth = 2048;  // every GL ES 3.0 device takes textures this large
  static constexpr int kMaxPageHeight = 2048;
  // Bigger images (backgrounds) gain nothing and keep their own; a font's glyph page fits.
  static constexpr int kMaxSide = 1024;
  static constexpr int kPad = 2;        // repeated edge pixels around each image
  static constexpr int kMaxPages = 2;   // past that, new images keep their own texture

  // Where an image's texture coordinates go in its page: u' = x + u * z, v' = y + v * w
  // (v up, as UI quads use).
  struct Placement {
    TextureImage page;
    glm::vec4 uvTransform{0, 0, 1, 1};
  };

  // Packs `image` (id 0: plain white) unless it is there already at its version; false when it
  // keeps its own texture (too large, pixel-art filtering, no room).
  // `changedSince`, when given, names the part of the image changed after a version (see
  // GlyphAtlas::ChangedSince), so new pixels are copied as that part alone.
  using ChangedSince = bool (*)(const void* source, uint32_t version, glm::ivec4& bounds);
  bool Place(const TextureImage& image, ChangedSince changedSince = nullptr, const void* source = nullptr);
  // Where a placed image sits now; pages grow, so ask after every Place of the frame.
  bool Find(const TextureImage& image, Placement& out) const;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Moves on whenever a placement may have moved or gone (an image packed anew, a page grown,
  // everything dropped); new pixels in a kept place leave it.
  uint64_t Layouts() const { return layouts_; }
  // Starts a new span of changed rows on every page: call once the frame's draws are taken, so the
  // next frame's pages tell a device which rows it lacks.
  void EndFrame();
  // Drops every page and placement (the next frame packs what it draws again).
  void Clear();

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    uint64_t id = 0;
    uint32_t version = 1;
    int height = 0;  // rows allocated so far
    // The whole page, zeroed by calloc: the system hands out zero pages as rows are first
    // touched, so an unused row costs nothing.
    struct Free {
      void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], Free> pixels;
    uint32_t cleanVersion = 0;  // the version at the last EndFrame, and the rows changed since
    int cleanHeight = 0;
    int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
    std::vector<Shelf> shelves;
  };
  struct Slot {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the image itself, without its pad
    uint32_t version = 0;
  };
  bool Allocate(int w, int h, Slot& slot);
  bool AllocateIn(int pageIndex, int w, int h, Slot& slot);
  void Copy(const Slot& slot, const TextureImage& image);
  // The part `r` (x, y from the top-left, w, h) of the image, wholly inside it and off its edges.
  void CopyPart(const Slot& slot, const TextureImage& image, const glm::ivec4& r);
  void MarkDirty(Page& page, int left, int top, int right, int bottom);
  TextureImage ImageOf(const Page& page) const;

  std::vector<Page> pages_;
  std::unordered_map<uint64_t, Slot> slots_;
  uint64_t layouts_ = 0;
};

}  // namespace engine
