// Colliders' members by uid: open addressing over a power-of-two table, kept at most half full.
// A road's chunks register and drop a collider each some dozen times; a node-based map took a
// heap block for each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class UidTable {
 public:
  static constexpr uint32_t kNone = 0;  // no collider has uid 0: it marks a free cell

  size_t size() const { return count_; }

  // Sets uid's value, adding it if it is not there.
  void Put(uint32_t uid, int32_t value) {
    if ((count_ + 1) * 2 > cells_.size()) Grow();
    size_t i = Home(uid);
    while (cells_[i].uid != kNone && cells_[i].uid != uid) i = (i + 1) & mask_;
    if (cells_[i].uid == kNone) ++count_;
    cells_[i] = {uid, value};
  }

  const int32_t* Find(uint32_t uid) const {
    if (count_ == 0 || uid == kNone) return nullptr;
    for (size_t i = Home(uid);; i = (i + 1) & mask_) {
      if (cells_[i].uid == uid) return &cells_[i].value;
      if (cells_[i].uid == kNone) return nullptr;
    }
  }

  void Erase(uint32_t uid) {
    if (count_ == 0 || uid == kNone) return;
    size_t i = Home(uid);
    while (cells_[i].uid != uid) {
      if (cells_[i].uid == kNone) return;
      i = (i + 1) & mask_;
    }
    // Later cells of the run that would no longer be found past the hole move into it.
    for (size_t j = i;;) {
      j = (j + 1) & mask_;
      if (cells_[j].uid == kNone) break;
      const size_t home = Home(cells_[j].uid);
      const bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (staysPut) continue;
      cells_[i] = cells_[j];
      i = j;
    }
    cells_[i] = Cell{};
    --count_;
  }

 private:
  struct Cell {
    uint32_t uid = kNone;
    int32_t value = 0;
  };
  // Uids are handed out in turn: a multiplicative hash spreads a run of them without collisions.
  size_t Home(uint32_t uid) const { return static_cast<size_t>(uid * 2654435761u) & mask_; }
  void Grow() {
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(old.empty() ? 64 : old.size() * 2, Cell{});
    mask_ = cells_.size() - 1;
    count_ = 0;
    for (const Cell& c : old)
      if (c.uid != kNone) Put(c.uid, c.value);
  }

  std::vector<Cell> cells_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

}  // namespace engine
