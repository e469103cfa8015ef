// The colliders' uid table against a plain map: runs of uids handed out in turn and dropped in
// any order, so that removals in the middle of a probe run (and runs that wrap round the table's
// end) must leave every other uid findable.
#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/UidTable.h"

using engine::UidTable;

namespace {

void ExpectSame(const UidTable& t, const std::unordered_map<uint32_t, int32_t>& ref, uint32_t upTo) {
  ASSERT_EQ(t.size(), ref.size());
  for (uint32_t uid = 1; uid < upTo; ++uid) {
    const int32_t* v = t.Find(uid);
    auto it = ref.find(uid);
    if (it == ref.end()) {
      ASSERT_EQ(v, nullptr) << "uid " << uid << " was dropped";
    } else {
      ASSERT_NE(v, nullptr) << "uid " << uid << " was lost";
      ASSERT_EQ(*v, it->second) << "uid " << uid;
    }
  }
}

TEST(UidTable, ChunksComingAndGoingKeepEveryOtherUidFindable) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    UidTable t;
    std::unordered_map<uint32_t, int32_t> ref;
    std::vector<uint32_t> live;
    uint32_t next = 1;
    for (int round = 0; round < 60; ++round) {
      // a chunk's worth registered in turn, then a random share of the live ones dropped
      const int add = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < add; ++i) {
        const auto v = static_cast<int32_t>(rng() % 1000);
        t.Put(next, v);
        ref[next] = v;
        live.push_back(next++);
      }
      std::shuffle(live.begin(), live.end(), rng);
      const size_t drop = live.size() * (rng() % 90) / 100;
      for (size_t i = 0; i < drop; ++i) {
        t.Erase(live.back());
        ref.erase(live.back());
        live.pop_back();
      }
      ExpectSame(t, ref, next + 5);
    }
    // a uid put again takes its new value; one dropped twice, or never there, is no change
    t.Put(live.front(), -7);
    ref[live.front()] = -7;
    t.Erase(next + 100);
    t.Erase(UidTable::kNone);
    ExpectSame(t, ref, next + 5);
    EXPECT_EQ(t.Find(UidTable::kNone), nullptr);
  }
}

}  // namespace
