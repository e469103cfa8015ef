#include "engine/render/UiAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Page ids sit above both asset texture ids and glyph pages, so no two share a cache slot.
uint64_t NextPageId() {
  static uint64_t next = 1ull << 56;
  return next++;
}

// Pages grow in steps of this many rows: no taller than what they hold (a page is sent whole when
// it grows, and a start screen waits for that), in few steps.
constexpr int kPageHeightStep = 256;
constexpr int kWhiteSide = 4;
const uint8_t* WhitePixels() {
  static const std::vector<uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
  return white.data();
}

}  // namespace

bool UiAtlas::Place(const TextureImage& given, ChangedSince changedSince, const void* source) {
  TextureImage image = given;
  if (image.id == 0) {  // untextured quads sample a white block of the first page
    image.width = image.height = kWhiteSide;
    image.rgba = WhitePixels();
    image.version = 0;
  } else if (!image.smooth || !image.rgba || image.width <= 0 || image.height <= 0 || image.width > kMaxSide ||
             image.height > kMaxSide) {
    return false;
  }
  auto it = slots_.find(image.id);
  if (it != slots_.end()) {
    Slot& slot = it->second;
    if (slot.version == image.version) return true;
    if (slot.w == image.width && slot.h == image.height) {  // new pixels, same place
      glm::ivec4 part;
      const bool inside = changedSince && changedSince(source, slot.version, part) && part.x > 0 && part.y > 0 &&
                          part.x + part.z < image.width && part.y + part.w < image.height;
      slot.version = image.version;
      if (inside)
        CopyPart(slot, image, part);
      else
        Copy(slot, image);
      return true;
    }
  }
  Slot slot;
  if (!Allocate(image.width, image.height, slot)) {
    if (it != slots_.end()) {
      slots_.erase(it);
      ++layouts_;
    }
    return false;
  }
  ++layouts_;
  slot.version = image.version;
  Copy(slot, image);
  slots_[image.id] = slot;
  return true;
}

bool UiAtlas::Find(const TextureImage& image, Placement& out) const {
  auto it = slots_.find(image.id);
  if (it == slots_.end() || (image.id != 0 && it->second.version != image.version)) return false;
  const Slot& s = it->second;
  const Page& page = pages_[static_cast<size_t>(s.page)];
  const float w = kPageWidth, h = static_cast<float>(page.height);
  out.page = ImageOf(page);
  if (image.id == 0) {  // the middle of the white block: no filtering reaches past it
    const float cx = static_cast<float>(s.x) + kWhiteSide * 0.5f, cy = static_cast<float>(s.y) + kWhiteSide * 0.5f;
    out.uvTransform = {cx / w, 1.0f - cy / h, 0, 0};
    return true;
  }
  out.uvTransform = {static_cast<float>(s.x) / w, 1.0f - static_cast<float>(s.y + s.h) / h,
                     static_cast<float>(s.w) / w, static_cast<float>(s.h) / h};
  return true;
}

void UiAtlas::Clear() {
  ++layouts_;
  pages_.clear();
  slots_.clear();
}

bool UiAtlas::Allocate(int w, int h, Slot& slot) {
  for (size_t p = 0; p < pages_.size(); ++p)
    if (AllocateIn(static_cast<int>(p), w, h, slot)) return true;
  if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
  Page page;
  page.id = NextPageId();
  // The whole page at once, so growing never moves what it holds.
  page.pixels.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kPageWidth) * kMaxPageHeight, 4)));
  if (!page.pixels) return false;
  pages_.push_back(std::move(page));
  return AllocateIn(static_cast<int>(pages_.size()) - 1, w, h, slot);
}

// Shelves, as the glyph pages: an image goes on the first shelf that is tall enough without
// wasting half its height, else on a new shelf below the last.
bool UiAtlas::AllocateIn(int pageIndex, int w, int h, Slot& slot) {
  Page& page = pages_[static_cast<size_t>(pageIndex)];
  const int needW = w + 2 * kPad, needH = h + 2 * kPad;
  if (needW > kPageWidth) return false;
  Shelf* shelf = nullptr;
  for (Shelf& s : page.shelves)
    if (s.height >= needH && s.height <= needH + needH / 2 + 2 && s.x + needW <= kPageWidth) {
      shelf = &s;
      break;
    }
  if (!shelf) {
    const int y = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
    if (y + needH > kMaxPageHeight) return false;
    page.shelves.push_back({y, needH, 0});
    shelf = &page.shelves.back();
  }
  const int bottom = shelf->y + needH;
  if (bottom > page.height) {
    const int height = (bottom + kPageHeightStep - 1) / kPageHeightStep * kPageHeightStep;
    page.height = std::min(height, kMaxPageHeight);
  }
  slot.page = pageIndex;
  slot.x = shelf->x + kPad;
  slot.y = shelf->y + kPad;
  slot.w = w;
  slot.h = h;
  shelf->x += needW;
  return true;
}

void UiAtlas::Copy(const Slot& slot, const TextureImage& image) {
  Page& page = pages_[static_cast<size_t>(slot.page)];
  const size_t pageRow = static_cast<size_t>(kPageWidth) * 4;
  const size_t srcRow = static_cast<size_t>(image.width) * 4;
  for (int r = -kPad; r < slot.h + kPad; ++r) {
    const int from = std::clamp(r, 0, slot.h - 1);
    const uint8_t* src = image.rgba + static_cast<size_t>(from) * srcRow;
    uint8_t* dst = page.pixels.get() + static_cast<size_t>(slot.y + r) * pageRow + static_cast<size_t>(slot.x) * 4;
    std::memcpy(dst, src, srcRow);
    for (int c = 1; c <= kPad; ++c) {
      std::memcpy(dst - c * 4, src, 4);
      std::memcpy(dst + srcRow + static_cast<size_t>(c - 1) * 4, src + srcRow - 4, 4);
    }
  }
  MarkDirty(page, slot.x - kPad, slot.y - kPad, slot.x + slot.w + kPad, slot.y + slot.h + kPad);
}

void UiAtlas::CopyPart(const Slot& slot, const TextureImage& image, const glm::ivec4& r) {
  if (r.z <= 0 || r.w <= 0) return;
  Page& page = pages_[static_cast<size_t>(slot.page)];
  const size_t pageRow = static_cast<size_t>(kPageWidth) * 4;
  const size_t srcRow = static_cast<size_t>(image.width) * 4;
  for (int row = r.y; row < r.y + r.w; ++row)
    std::memcpy(page.pixels.get() + static_cast<size_t>(slot.y + row) * pageRow + static_cast<size_t>(slot.x + r.x) * 4,
                image.rgba + static_cast<size_t>(row) * srcRow + static_cast<size_t>(r.x) * 4, static_cast<size_t>(r.z) * 4);
  MarkDirty(page, slot.x + r.x, slot.y + r.y, slot.x + r.x + r.z, slot.y + r.y + r.w);
}

void UiAtlas::MarkDirty(Page& page, int left, int top, int right, int bottom) {
  if (page.dirtyBottom <= page.dirtyTop) {
    page.dirtyLeft = left;
    page.dirtyTop = top;
    page.dirtyRight = right;
    page.dirtyBottom = bottom;
  } else {
    page.dirtyLeft = std::min(page.dirtyLeft, left);
    page.dirtyTop = std::min(page.dirtyTop, top);
    page.dirtyRight = std::max(page.dirtyRight, right);
    page.dirtyBottom = std::max(page.dirtyBottom, bottom);
  }
  ++page.version;
}

void UiAtlas::EndFrame() {
  for (Page& page : pages_) {
    if (page.cleanVersion == page.version) continue;
    // A page that grew since is sent whole anyway (its size changed); the span starts over.
    page.cleanVersion = page.version;
    page.cleanHeight = page.height;
    page.dirtyLeft = page.dirtyTop = page.dirtyRight = page.dirtyBottom = 0;
  }
}

TextureImage UiAtlas::ImageOf(const Page& page) const {
  TextureImage t;
  t.id = page.id;
  t.version = page.version;
  t.width = kPageWidth;
  t.height = page.height;
  t.rgba = page.pixels.get();
  t.smooth = true;
  if (page.cleanVersion != 0 && page.cleanHeight == page.height) {
    t.dirtySince = page.cleanVersion;
    t.dirtyLeft = page.dirtyLeft;
    t.dirtyTop = page.dirtyTop;
    t.dirtyRight = page.dirtyRight;
    t.dirtyBottom = page.dirtyBottom;
  }
  return t;
}

}  // namespace engine
