#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_set>

namespace engine {

namespace {
constexpr int kPad = 1;  // empty pixels around each glyph, so linear filtering never bleeds
// Atlas ids sit far above asset texture ids, so the two never share a cache slot.
uint64_t NextAtlasId() {
  static std::atomic<uint64_t> next{1ull << 48};
  return next++;
}
std::unordered_set<const void*>& LivePages() {
  static std::unordered_set<const void*> pages;
  return pages;
}
// White with no coverage from byte `from` on, a pixel at a time: a page is megabytes, and the
// first frames with text wait for it.
void FillBlank(std::vector<uint8_t>& pixels, size_t from) {
  constexpr uint8_t kBlank[4] = {255, 255, 255, 0};
  uint32_t word = 0;
  std::memcpy(&word, kBlank, sizeof word);
  uint8_t* p = pixels.data();
  for (size_t i = from; i + 4 <= pixels.size(); i += 4) std::memcpy(p + i, &word, sizeof word);
}
}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height, int maxHeight)
    : width_(width), height_(height), maxHeight_(std::max(maxHeight, height)), id_(NextAtlasId()) {
  Clear();
  LivePages().insert(this);
}

GlyphAtlas::~GlyphAtlas() { LivePages().erase(this); }

const GlyphAtlas* GlyphAtlas::FindLive(const void* page) {
  return LivePages().count(page) ? static_cast<const GlyphAtlas*>(page) : nullptr;
}

void GlyphAtlas::Clear() {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  FillBlank(pixels_, 0);
  shelves_.clear();
  ++version_;
  changes_.clear();
  wholeSince_ = version_;
}

bool GlyphAtlas::Grow() {
  if (height_ * 2 > maxHeight_) return false;
  height_ *= 2;
  size_t old = pixels_.size();
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  FillBlank(pixels_, old);
  ++version_;
  changes_.clear();
  wholeSince_ = version_;
  return true;
}

bool GlyphAtlas::Add(int w, int h, const uint8_t* coverage, int pitch, glm::ivec4& rect) {
  if (w < 0 || h < 0 || w + 2 * kPad > width_) return false;
  int needW = w + 2 * kPad, needH = h + 2 * kPad;
  Shelf* shelf = nullptr;
  for (;;) {
    // The lowest shelf that fits and wastes little height, else a new one below the last.
    for (auto& s : shelves_)
      if (s.height >= needH && s.height <= needH + needH / 2 + 2 && s.x + needW <= width_) {
        shelf = &s;
        break;
      }
    if (shelf) break;
    int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + needH <= height_) {
      shelves_.push_back({top, needH, 0});
      shelf = &shelves_.back();
      break;
    }
    if (!Grow()) return false;
  }
  rect = {shelf->x + kPad, shelf->y + kPad, w, h};
  shelf->x += needW;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      size_t at = (static_cast<size_t>(rect.y + row) * static_cast<size_t>(width_) + static_cast<size_t>(rect.x + col)) * 4;
      pixels_[at + 3] = coverage[static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(col)];
    }
  ++version_;
  constexpr size_t kChangesKept = 512;  // glyphs a copy may lag behind and still take only them
  if (changes_.size() == kChangesKept) {
    wholeSince_ = changes_.front().version;
    changes_.erase(changes_.begin());
  }
  changes_.push_back({version_, rect});
  return true;
}

bool GlyphAtlas::ChangedSince(uint32_t version, glm::ivec4& bounds) const {
  if (version < wholeSince_ || version > version_) return false;
  glm::ivec2 lo(width_, height_), hi(0, 0);
  for (const Change& c : changes_) {
    if (c.version <= version) continue;
    lo = glm::min(lo, glm::ivec2(c.rect.x, c.rect.y));
    hi = glm::max(hi, glm::ivec2(c.rect.x + c.rect.z, c.rect.y + c.rect.w));
  }
  bounds = hi.x > lo.x && hi.y > lo.y ? glm::ivec4(lo, hi - lo) : glm::ivec4(0);
  return true;
}

glm::vec4 GlyphAtlas::UvRect(const glm::ivec4& r) const {
  float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Rows are stored top first; v runs up from the bottom of the page.
  return {static_cast<float>(r.x) / w, 1.0f - static_cast<float>(r.y + r.w) / h, static_cast<float>(r.x + r.z) / w,
          1.0f - static_cast<float>(r.y) / h};
}

TextureImage GlyphAtlas::Image() const {
  TextureImage t;
  t.id = id_;
  t.version = version_;
  t.width = width_;
  t.height = height_;
  t.rgba = pixels_.data();
  t.smooth = true;
  return t;
}

}  // namespace engine
