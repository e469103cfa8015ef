#include "engine/assets/JsonFieldReader.h"

#include <cmath>
#include <limits>

#include "engine/assets/JsonText.h"

namespace engine {
namespace {

std::string Shown(const nlohmann::json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return std::string(JsonTypeName(v)) + " (" + s + ")";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

glm::quat EulerDegreesToQuat(const glm::vec3& deg) {
  glm::vec3 r = glm::radians(deg);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

JsonFieldReader::JsonFieldReader(const nlohmann::json& fields, AssetFault where, std::string prefix,
                                 std::vector<AssetFault>& faults)
    : fields_(fields), where_(std::move(where)), prefix_(std::move(prefix)), faults_(faults) {}

const nlohmann::json* JsonFieldReader::Take(std::string_view name) {
  if (!lists_.empty()) {
    ListFrame& f = lists_.back();
    if (!f.array) return nullptr;
    size_t i = f.index++;
    lastName_ = {};
    lastIndex_ = static_cast<long>(i);
    return i < f.array->size() ? &(*f.array)[i] : nullptr;
  }
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(name);
  if (it == fields_.end()) return nullptr;
  taken_.push_back(name);
  lastName_ = name;
  lastIndex_ = -1;
  return &*it;
}

std::string JsonFieldReader::Label() const {
  if (lastIndex_ >= 0 && !lists_.empty()) return lists_.back().label + "[" + std::to_string(lastIndex_) + "]";
  return prefix_.empty() ? std::string(lastName_) : prefix_ + "." + std::string(lastName_);
}

void JsonFieldReader::Fault(std::string reason) {
  AssetFault f = where_;
  f.field = Label();
  f.reason = std::move(reason);
  faults_.push_back(std::move(f));
}

void JsonFieldReader::ReportUnknownMembers(std::string_view ownerName) {
  if (!fields_.is_object() || taken_.size() >= fields_.size()) return;
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    bool known = false;
    for (auto t : taken_)
      if (t == it.key()) known = true;
    if (known) continue;
    lastName_ = it.key();
    lastIndex_ = -1;
    Fault(std::string(ownerName) + " has no field '" + it.key() + "'");
  }
}

void JsonFieldReader::Visit(std::string_view name, bool& v) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_boolean()) v = j->get<bool>();
  else Fault("expected true or false, got " + Shown(*j));
}

void JsonFieldReader::Visit(std::string_view name, int32_t& v) {
  const auto* j = Take(name);
  if (!j) return;
  bool whole = j->is_number_integer() ||
               (j->is_number_float() && std::trunc(j->get<double>()) == j->get<double>() && std::isfinite(j->get<double>()));
  if (!whole) {
    Fault("expected a whole number, got " + Shown(*j));
    return;
  }
  double d = j->get<double>();
  if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) {
    Fault("the number " + j->dump() + " is out of range for a 32-bit whole number");
    return;
  }
  v = static_cast<int32_t>(j->is_number_float() ? static_cast<int64_t>(d) : j->get<int64_t>());
}

void JsonFieldReader::Visit(std::string_view name, int64_t& v) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_number_unsigned() && j->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    Fault("the number " + j->dump() + " is out of range for a 64-bit whole number");
  } else if (j->is_number_integer()) {
    v = j->get<int64_t>();
  } else if (j->is_number_float() && std::trunc(j->get<double>()) == j->get<double>() &&
             std::abs(j->get<double>()) < 9.2e18) {
    v = static_cast<int64_t>(j->get<double>());
  } else {
    Fault("expected a whole number, got " + Shown(*j));
  }
}

void JsonFieldReader::Visit(std::string_view name, float& v) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_number()) v = j->get<float>();
  else Fault("expected a number, got " + Shown(*j));
}

void JsonFieldReader::Visit(std::string_view name, double& v) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_number()) v = j->get<double>();
  else Fault("expected a number, got " + Shown(*j));
}

void JsonFieldReader::Visit(std::string_view name, std::string& v) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_string()) v = j->get<std::string>();
  else Fault("expected a text, got " + Shown(*j));
}

template <int N>
bool JsonFieldReader::ReadFloats(const nlohmann::json& j, float* out, const char* expected) {
  if (!j.is_array() || j.size() != N) {
    Fault(std::string("expected ") + expected + ", got " + Shown(j));
    return false;
  }
  for (int i = 0; i < N; ++i)
    if (!j[static_cast<size_t>(i)].is_number()) {
      Fault(std::string("expected ") + expected + ", got " + Shown(j));
      return false;
    }
  for (int i = 0; i < N; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
  return true;
}

void JsonFieldReader::Visit(std::string_view name, glm::vec2& v) {
  const auto* j = Take(name);
  if (!j) return;
  float f[2];
  if (ReadFloats<2>(*j, f, "a list of 2 numbers [x, y]")) v = {f[0], f[1]};
}

void JsonFieldReader::Visit(std::string_view name, glm::vec3& v) {
  const auto* j = Take(name);
  if (!j) return;
  float f[3];
  if (ReadFloats<3>(*j, f, "a list of 3 numbers [x, y, z]")) v = {f[0], f[1], f[2]};
}

void JsonFieldReader::Visit(std::string_view name, glm::vec4& v) {
  const auto* j = Take(name);
  if (!j) return;
  float f[4];
  if (ReadFloats<4>(*j, f, "a list of 4 numbers [x, y, z, w]")) v = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Visit(std::string_view name, glm::quat& v) {
  const auto* j = Take(name);
  if (!j) return;
  float f[4];
  if (j->is_array() && j->size() == 3) {
    if (ReadFloats<3>(*j, f, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]"))
      v = EulerDegreesToQuat({f[0], f[1], f[2]});
  } else if (ReadFloats<4>(*j, f, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]")) {
    v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
  }
}

void JsonFieldReader::Visit(std::string_view name, Color& v) {
  const auto* j = Take(name);
  if (!j) return;
  const char* expected = "a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"";
  if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    float c[4] = {1, 1, 1, 1};
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); i += 2) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      ok = hi >= 0 && lo >= 0;
      if (ok) c[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (ok) v = {c[0], c[1], c[2], c[3]};
    else Fault(std::string("expected ") + expected + ", got " + Shown(*j));
    return;
  }
  float f[4] = {1, 1, 1, 1};
  if (j->is_array() && j->size() == 3) {
    if (ReadFloats<3>(*j, f, expected)) v = {f[0], f[1], f[2], 1};
  } else if (ReadFloats<4>(*j, f, expected)) {
    v = {f[0], f[1], f[2], f[3]};
  }
}

void JsonFieldReader::VisitEnum(std::string_view name, int& value, std::span<const char* const> names) {
  const auto* j = Take(name);
  if (!j) return;
  std::string choices;
  for (size_t i = 0; i < names.size(); ++i) choices += (i ? ", " : "") + std::string(names[i]);
  if (!j->is_string()) {
    Fault("expected one of " + choices + ", got " + Shown(*j));
    return;
  }
  const std::string& s = j->get_ref<const std::string&>();
  for (size_t i = 0; i < names.size(); ++i)
    if (s == names[i]) {
      value = static_cast<int>(i);
      return;
    }
  Fault("unknown value '" + s + "'; expected one of " + choices);
}

void JsonFieldReader::VisitRef(std::string_view name, const RefField& ref) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_null()) {
    ref.Set(nullptr);
    return;
  }
  if (!j->is_string()) {
    Fault("expected the path of an object in this file (or null), got " + Shown(*j));
    return;
  }
  if (!refs_) {
    Fault("object references can only be used in scene and prefab files");
    return;
  }
  AssetFault at = where_;
  at.field = Label();
  refs_->push_back({ref, j->get<std::string>(), std::move(at)});
}

void JsonFieldReader::VisitAsset(std::string_view name, const AssetField& asset) {
  const auto* j = Take(name);
  if (!j) return;
  if (j->is_null() || (j->is_string() && j->get_ref<const std::string&>().empty())) {
    asset.address->clear();
    asset.asset->reset();
    return;
  }
  if (!j->is_string()) {
    Fault("expected an asset address (or null), got " + Shown(*j));
    return;
  }
  *asset.address = j->get<std::string>();
  if (assets_) {
    AssetFault at = where_;
    at.field = Label();
    assets_->push_back({asset, *asset.address, std::move(at)});
  }
}

size_t JsonFieldReader::BeginList(std::string_view name, size_t currentSize) {
  const auto* j = Take(name);
  ListFrame frame;
  if (j) frame.label = Label();
  if (j && !j->is_array()) {
    Fault("expected a list, got " + Shown(*j));
    j = nullptr;
  }
  frame.array = j;
  size_t n = j ? j->size() : currentSize;
  lists_.push_back(std::move(frame));
  return n;
}

void JsonFieldReader::EndList() {
  if (!lists_.empty()) lists_.pop_back();
}

}  // namespace engine
