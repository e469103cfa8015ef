#pragma once
// A page of rasterised glyphs: coverage bitmaps packed in shelves into one RGBA texture
// (white, coverage in alpha), so every text of a font draws from one texture and batches.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"

namespace engine {

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int width = 512, int height = 256, int maxHeight = 2048);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Text quads name their page by an untyped pointer; this tells a live page from anything else.
  static const GlyphAtlas* FindLive(const void* page);

  // Copies a w x h coverage bitmap (one byte per pixel, rows top first, `pitch` bytes apart)
  // into the page. `rect` gets its place in pixels (x, y from the top-left, w, h). False when
  // the page is full even after growing; the caller then clears it and adds what it needs again.
  bool Add(int w, int h, const uint8_t* coverage, int pitch, glm::ivec4& rect);
  void Clear();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Texture coordinates (u0, v0, u1, v1; v up, as UI quads use) of a rectangle from Add. They
  // change when the page grows, so take them when building the quads, not once per glyph.
  glm::vec4 UvRect(const glm::ivec4& rect) const;
  // The page as a texture; its version changes whenever pixels were added or it grew.
  TextureImage Image() const;
  // The box around the glyphs added after `version` (x, y from the top-left, w, h; empty when
  // none), so a copy of the page can take just those; false when the page was cleared or grew
  // since (or it is too long ago to tell) and must be taken whole.
  bool ChangedSince(uint32_t version, glm::ivec4& bounds) const;
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  struct Shelf {
    int y, height, x;
  };
  bool Grow();

  int width_, height_, maxHeight_;
  std::vector<uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  uint64_t id_;
  uint32_t version_ = 1;
  struct Change {
    uint32_t version;  // the page's version once the glyph was in
    glm::ivec4 rect;
  };
  std::vector<Change> changes_;  // since the last clear or growth, the latest kept
  uint32_t wholeSince_ = 0;      // older versions take the page whole
};

}  // namespace engine
