#pragma once
// One row of the level table, in play order. `name` names the level's scene.
#include <cstdint>
#include <string>

namespace game {

struct LevelInfoBean {
  static constexpr const char* kTypeName = "LevelInfoBean";

  int64_t id = 0;
  std::string name;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
  }
};

}  // namespace game
