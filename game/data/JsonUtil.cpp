#include "game/data/JsonUtil.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game::jsonfields {
namespace {

const char* KindName(const nlohmann::json& j) {
  if (j.is_number_integer()) return "an integer";
  if (j.is_number()) return "a number";
  return j.type_name();
}

template <class Int>
void ReadInt(const nlohmann::json& j, Int& out, const Path& p) {
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) Fail(p, "an integer in range", j);
    out = static_cast<Int>(v);
  } else if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) Fail(p, "an integer in range", j);
    out = static_cast<Int>(v);
  } else if (j.is_number_float()) {
    // 3.0 is still a whole number; 3.5 is not.
    double v = j.get<double>();
    if (v != std::floor(v) || v < static_cast<double>(std::numeric_limits<Int>::min()) ||
        v > static_cast<double>(std::numeric_limits<Int>::max()))
      Fail(p, "an integer", j);
    out = static_cast<Int>(v);
  } else {
    Fail(p, "an integer", j);
  }
}

}  // namespace

std::string Path::ToString() const {
  std::string parentText = parent ? parent->ToString() : std::string();
  if (isIndex) return parentText + "[" + std::to_string(index) + "]";
  if (name.empty()) return parentText;
  return parentText.empty() ? std::string(name) : parentText + "." + std::string(name);
}

void Fail(const Path& path, std::string_view expected, const nlohmann::json& got) {
  std::string where = path.ToString();
  throw JsonError((where.empty() ? std::string("top level") : "member '" + where + "'") + ": expected " +
                  std::string(expected) + ", got " + KindName(got));
}

nlohmann::json Parse(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The library's message starts with its own tag in brackets; the rest is what matters.
    std::string what = e.what();
    if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    throw JsonError("not valid JSON: " + what);
  }
}

void Read(const nlohmann::json& j, bool& out, const Path& p) {
  if (!j.is_boolean()) Fail(p, "true or false", j);
  out = j.get<bool>();
}
void Read(const nlohmann::json& j, int32_t& out, const Path& p) { ReadInt(j, out, p); }
void Read(const nlohmann::json& j, int64_t& out, const Path& p) { ReadInt(j, out, p); }
void Read(const nlohmann::json& j, float& out, const Path& p) {
  if (!j.is_number()) Fail(p, "a number", j);
  out = j.get<float>();
}
void Read(const nlohmann::json& j, double& out, const Path& p) {
  if (!j.is_number()) Fail(p, "a number", j);
  out = j.get<double>();
}
void Read(const nlohmann::json& j, std::string& out, const Path& p) {
  // null is how an unset text is written by some table tools.
  if (j.is_null()) {
    out.clear();
    return;
  }
  if (!j.is_string()) Fail(p, "a string", j);
  out = j.get_ref<const std::string&>();
}
void Read(const nlohmann::json& j, engine::LocalDateTime& out, const Path& p) {
  if (j.is_string()) {
    if (!engine::LocalDateTime::ParseIso(j.get_ref<const std::string&>(), out))
      Fail(p, "a date-time like 2026-12-29T22:16:18", j);
  } else if (j.is_number()) {
    out = engine::Clock::ToLocal(static_cast<std::time_t>(j.get<double>()));
  } else {
    Fail(p, "a date-time text or seconds since 1970", j);
  }
}

void WriteString(std::string& out, std::string_view s) {
  static const char* const kHex = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void WriteNumber(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

namespace {
template <class F>
void WriteFloating(std::string& out, F v) {
  // JSON has no NaN or infinity; 0 keeps the record readable.
  if (!std::isfinite(v)) v = 0;
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  out += text;
  // Shortest round-trip text; "1" is written "1.0" so the file shows it is a number field.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}
}  // namespace

void WriteNumber(std::string& out, float v) { WriteFloating(out, v); }
void WriteNumber(std::string& out, double v) { WriteFloating(out, v); }

}  // namespace game::jsonfields
