#pragma once
// Row of the spare table; loaded at start-up, read by nothing yet.
#include <cstdint>
#include <string>

namespace game {

struct Sheet1Bean {
  static constexpr const char* kTypeName = "Sheet1Bean";

  int64_t id = 0;
  std::string name;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
  }
};

}  // namespace game
