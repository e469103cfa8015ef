#pragma once
// Slot-indexed arrays keep the slots of what died in a free list, so indices of the living stay put.
#include <cstddef>
#include <vector>

namespace engine {

// A slot from `free` when one is there; otherwise `grow` appends one element to every array the
// slot indexes (several parallel arrays may share one free list), and the new slot is `size`, the
// length they had before.
template <class Index, class Grow>
Index ReuseOrGrow(std::vector<Index>& free, std::size_t size, Grow&& grow) {
  if (!free.empty()) {
    Index slot = free.back();
    free.pop_back();
    return slot;
  }
  grow();
  return static_cast<Index>(size);
}

}  // namespace engine
