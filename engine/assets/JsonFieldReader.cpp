/*
 * Turns JSON values into typed fields while a Fields visitor walks a component. Each visit asks
 * Take for its value and checks the type; a mismatch records a fault and leaves the field as it
 * was. Between BeginList and EndList, Take hands out list elements by position instead of members
 * by name. Take also notes what it handed out last, which is how Fault can name the field, and
 * which members were claimed, which ReportUnknownMembers needs once the walk is over.
 */
#include "engine/assets/JsonFieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using Type = simdjson::dom::element_type;

std::string Shown(const JsonValue& v) { return std::string(JsonTypeName(v)) + " (" + JsonShort(v) + ")"; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lets 3.0 or 1e3 pass as whole numbers while 2.5 fails. The comma operator sets d before the
// tests read it, so d is written for a double even when the result is false.
bool IsWholeDouble(const JsonValue& j, double& d) {
  return j.type() == Type::DOUBLE && (d = double(j), std::isfinite(d) && std::trunc(d) == d);
}

}  // namespace

glm::quat EulerDegreesToQuat(const glm::vec3& deg) {
  // The rightmost factor of a quaternion product acts first, so reordering these factors would
  // change the rotation that saved angles stand for.
  glm::vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

JsonFieldReader::JsonFieldReader(const JsonValue& fields, FieldSource where, std::string_view prefix,
                                 std::vector<AssetFault>& faults)
    : fields_(fields), where_(where), prefix_(prefix), faults_(faults) {}

bool JsonFieldReader::Take(std::string_view name, JsonValue& out) {
  if (!lists_.empty()) {
    ListFrame& f = lists_.back();
    // A list that is absent or of the wrong type yields nothing, so the elements the field already
    // has keep their values. The name is ignored in here, and elements are not counted as taken
    // members.
    if (!f.present || f.index >= f.size) return false;
    lastName_ = {};
    lastIndex_ = static_cast<long>(f.index++);
    out = *f.next;
    ++f.next;
    return true;
  }
  if (!JsonMember(fields_, name, out)) return false;
  // Only views are kept, so the names must stay alive until ReportUnknownMembers has run.
  // takenCount_ counts the names in both containers.
  if (takenCount_ < taken_.size()) taken_[takenCount_] = name;
  else takenMore_.push_back(name);
  ++takenCount_;
  lastName_ = name;
  lastIndex_ = -1;
  return true;
}

std::string JsonFieldReader::Label() const {
  // With prefix "PlayerCtrl", a field speed gives "PlayerCtrl.speed" and the second element of a
  // list points gives "PlayerCtrl.points[1]". The list's label already holds the prefix and any
  // outer index, so nested lists read like "PlayerCtrl.grid[1][0]".
  if (lastIndex_ >= 0 && !lists_.empty()) return lists_.back().label + "[" + std::to_string(lastIndex_) + "]";
  if (prefix_.empty()) return std::string(lastName_);
  std::string label(prefix_);
  label += '.';
  label += lastName_;
  return label;
}

AssetFault JsonFieldReader::Here() const {
  AssetFault f;
  f.file = where_.file;
  f.path = where_.path;
  f.field = Label();
  return f;
}

void JsonFieldReader::Fault(std::string reason) {
  AssetFault f = Here();
  f.reason = std::move(reason);
  faults_.push_back(std::move(f));
}

void JsonFieldReader::ReportUnknownMembers(std::string_view ownerName) {
  if (!fields_.is_object()) return;
  auto object = AsObject(fields_);
  // Take counts only members it found, so when the count reaches the object's size there is
  // nothing unknown and the name comparison is skipped.
  if (takenCount_ >= JsonCount(object)) return;
  size_t inArray = std::min(takenCount_, taken_.size());
  for (auto [key, value] : object) {
    bool known = false;
    for (size_t i = 0; i < inArray; ++i)
      if (taken_[i] == key) known = true;
    for (auto t : takenMore_)
      if (t == key) known = true;
    if (known) continue;
    // Fault takes its label from the last name, so the unknown key is put there first.
    lastName_ = key;
    lastIndex_ = -1;
    Fault(std::string(ownerName) + " has no field '" + std::string(key) + "'");
  }
}

void JsonFieldReader::Visit(std::string_view name, bool& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  if (j.type() == Type::BOOL) v = bool(j);
  else Fault("expected true or false, got " + Shown(j));
}

void JsonFieldReader::Visit(std::string_view name, int32_t& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  double d = 0;
  int64_t wide = 0;
  if (j.type() == Type::INT64) {
    wide = int64_t(j);
  } else if (j.type() == Type::UINT64) {
    // simdjson uses UINT64 only for integers above the int64_t maximum. Any such value is out of
    // range here, and the substitute makes the check below report it as that.
    wide = std::numeric_limits<int64_t>::max();
  } else if (IsWholeDouble(j, d) && std::abs(d) < 1e18) {
    wide = static_cast<int64_t>(d);
  } else {
    Fault("expected a whole number, got " + Shown(j));
    return;
  }
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    Fault("the number " + JsonShort(j) + " is out of range for a 32-bit whole number");
    return;
  }
  v = static_cast<int32_t>(wide);
}

void JsonFieldReader::Visit(std::string_view name, int64_t& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  double d = 0;
  if (j.type() == Type::INT64) v = int64_t(j);
  else if (j.type() == Type::UINT64) Fault("the number " + JsonShort(j) + " is out of range for a 64-bit whole number");
  else if (IsWholeDouble(j, d) && std::abs(d) < 9.2e18) v = static_cast<int64_t>(d);
  else Fault("expected a whole number, got " + Shown(j));
}

void JsonFieldReader::Visit(std::string_view name, float& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  double d = 0;
  // The range is checked while the value is still a double, because narrowing one beyond the float
  // range is undefined: 1e39 becomes a fault and the field is left alone.
  if (!JsonNumber(j, d)) Fault("expected a number, got " + Shown(j));
  else if (std::abs(d) > std::numeric_limits<float>::max())
    Fault("the number " + JsonShort(j) + " is out of range for a number (at most about 3.4e38)");
  else v = static_cast<float>(d);
}

void JsonFieldReader::Visit(std::string_view name, double& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  if (!JsonNumber(j, v)) Fault("expected a number, got " + Shown(j));
}

void JsonFieldReader::Visit(std::string_view name, std::string& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  if (j.type() == Type::STRING) v = std::string_view(j);
  else Fault("expected a text, got " + Shown(j));
}

// Fills `out` as it goes, so on false the buffer may be partly written. Callers pass a local
// buffer and assign the field only on true, which keeps a vector from being half updated. A bad
// element gives one fault that shows the whole list.
template <int N>
bool JsonFieldReader::ReadFloats(const JsonValue& j, float* out, const char* expected) {
  if (j.type() != Type::ARRAY || AsArray(j).size() != N) {
    Fault(std::string("expected ") + expected + ", got " + Shown(j));
    return false;
  }
  int i = 0;
  for (JsonValue e : AsArray(j)) {
    double d = 0;
    if (!JsonNumber(e, d)) {
      Fault(std::string("expected ") + expected + ", got " + Shown(j));
      return false;
    }
    out[i++] = static_cast<float>(d);
  }
  return true;
}

void JsonFieldReader::Visit(std::string_view name, glm::vec2& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  float f[2];
  if (ReadFloats<2>(j, f, "a list of 2 numbers [x, y]")) v = {f[0], f[1]};
}

void JsonFieldReader::Visit(std::string_view name, glm::vec3& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  float f[3];
  if (ReadFloats<3>(j, f, "a list of 3 numbers [x, y, z]")) v = {f[0], f[1], f[2]};
}

void JsonFieldReader::Visit(std::string_view name, glm::vec4& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  float f[4];
  if (ReadFloats<4>(j, f, "a list of 4 numbers [x, y, z, w]")) v = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Visit(std::string_view name, glm::quat& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  float f[4];
  const char* expected = "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]";
  // Three elements mean Euler angles. Everything else, including values that are no list, goes to
  // the four-number read, whose fault names both accepted forms.
  if (j.is_array() && AsArray(j).size() == 3) {
    if (ReadFloats<3>(j, f, expected)) v = EulerDegreesToQuat({f[0], f[1], f[2]});
  } else if (ReadFloats<4>(j, f, expected)) {
    // glm's constructor takes w first while the file has it last. Normalizing turns [0, 0, 0, 2]
    // into the identity rotation.
    v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
  }
}

void JsonFieldReader::Visit(std::string_view name, Color& v) {
  JsonValue j;
  if (!Take(name, j)) return;
  const char* expected = "a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"";
  if (j.type() == Type::STRING) {
    std::string_view s(j);
    float c[4] = {1, 1, 1, 1};
    // The length check comes first because the loop reads pairs: 7 or 9 characters leave 6 or 8
    // digits after the '#', so s[i + 1] stays inside the text. "#FF8000" gives 1, 128/255 (about
    // 0.502) and 0, and alpha keeps its 1.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); i += 2) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      ok = hi >= 0 && lo >= 0;
      if (ok) c[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (ok) v = {c[0], c[1], c[2], c[3]};
    else Fault(std::string("expected ") + expected + ", got " + Shown(j));
    return;
  }
  float f[4] = {1, 1, 1, 1};
  if (j.is_array() && AsArray(j).size() == 3) {
    if (ReadFloats<3>(j, f, expected)) v = {f[0], f[1], f[2], 1};
  } else if (ReadFloats<4>(j, f, expected)) {
    v = {f[0], f[1], f[2], f[3]};
  }
}

// The value stored is the position of the matching name, so `names` must be in the order of the
// enum's values, counted from 0. The comparison is case-sensitive.
void JsonFieldReader::VisitEnum(std::string_view name, int& value, std::span<const char* const> names) {
  JsonValue j;
  if (!Take(name, j)) return;
  auto choices = [&] {
    std::string c;
    for (size_t i = 0; i < names.size(); ++i) c += (i ? ", " : "") + std::string(names[i]);
    return c;
  };
  if (j.type() != Type::STRING) {
    Fault("expected one of " + choices() + ", got " + Shown(j));
    return;
  }
  std::string_view s(j);
  for (size_t i = 0; i < names.size(); ++i)
    if (s == names[i]) {
      value = static_cast<int>(i);
      return;
    }
  Fault("unknown value '" + std::string(s) + "'; expected one of " + choices());
}

void JsonFieldReader::VisitRef(std::string_view name, const RefField& ref) {
  JsonValue j;
  if (!Take(name, j)) return;
  // Null needs no lookup, so it clears the reference at once, even where no sink is set.
  if (j.is_null()) {
    ref.Set(nullptr);
    return;
  }
  if (j.type() != Type::STRING) {
    Fault("expected the path of an object in this file (or null), got " + Shown(j));
    return;
  }
  if (!refs_) {
    Fault("object references can only be used in scene and prefab files");
    return;
  }
  // Path and place are copied, since the next Take changes what Here() would report.
  refs_->push_back({ref, std::string(std::string_view(j)), Here()});
}

void JsonFieldReader::VisitAsset(std::string_view name, const AssetField& asset) {
  JsonValue j;
  if (!Take(name, j)) return;
  // The type is tested before the conversion because simdjson throws when a value that is no
  // string is converted to one.
  if (j.is_null() || (j.type() == Type::STRING && std::string_view(j).empty())) {
    asset.address->clear();
    asset.asset->reset();
    return;
  }
  if (j.type() != Type::STRING) {
    Fault("expected an asset address (or null), got " + Shown(j));
    return;
  }
  *asset.address = std::string_view(j);
  if (assets_) assets_->push_back({asset, *asset.address, Here()});
}

// Returns the element count the visitor should work with: a file list of 3 over a field of 5 gives
// 3, and an empty list gives 0. An absent or mistyped list gives the current 5, and none of them
// changes.
size_t JsonFieldReader::BeginList(std::string_view name, size_t currentSize) {
  JsonValue j;
  ListFrame frame;
  if (Take(name, j)) {
    // The label has to be built before the frame is pushed, while the innermost frame is still the
    // enclosing list.
    frame.label = Label();
    if (j.type() != Type::ARRAY) {
      Fault("expected a list, got " + Shown(j));
    } else {
      frame.present = true;
      frame.array = AsArray(j);
      frame.next = frame.array.begin();
      frame.size = JsonCount(frame.array);
    }
  }
  size_t n = frame.present ? frame.size : currentSize;
  // Pushed even when there is no list, so that EndList pairs up and Take does not fall back to
  // members of the enclosing object or list.
  lists_.push_back(std::move(frame));
  return n;
}

void JsonFieldReader::EndList() {
  if (!lists_.empty()) lists_.pop_back();
}

}  // namespace engine
