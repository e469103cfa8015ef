#pragma once
// The field values a component's JSON gives, in the order its Fields visitor asks for them:
// read through the JSON reader once, then played into each further copy a prefab builds, so
// a level of a hundred chunks looks each member up once rather than a hundred times.
// Components with references, assets or lists are not taped (they are read from the JSON).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/JsonFieldReader.h"

namespace engine {

class Component;

class FieldTape {
 public:
  // Reads `c`'s fields through `reader` (which applies and checks them) and keeps what the
  // JSON `fields` held. Usable() is false when the component cannot be played from a tape.
  void Record(Component& c, JsonFieldReader& reader, const JsonValue& fields);
  bool Usable() const { return usable_; }
  // Plays the values into `c`; false, with `c` only partly set, when its visitor asks for
  // other fields than were taped (the caller reads the JSON again).
  bool Play(Component& c) const;

 private:
  using Value = std::variant<bool, int32_t, int64_t, float, double, std::string, glm::vec2, glm::vec3, glm::vec4,
                             glm::quat, Color>;
  struct Entry {
    std::string name;
    bool isEnum = false;
    Value value;
  };
  class Recorder;
  class Player;

  std::vector<Entry> entries_;
  bool usable_ = false;
};

}  // namespace engine
